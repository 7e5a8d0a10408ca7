#include "scores/highscores.h"

#include <cstddef>

#include "platform/files.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "session/config.h"
#include "session/state.h"
#include "support/text.h"
#include "support/textfile.h"

namespace scores {

HighScoreRecord HighScores;

namespace {

const bool registered = platform::OnReset([] { HighScores = HighScoreRecord{}; });

constexpr const char* kFileName = "HISCORE.DAT";

// Field sizes of the stored record (a text of N characters takes N + 1 bytes).
constexpr std::size_t kDateChars = 8;
constexpr std::size_t kNameChars = 30;
constexpr std::size_t kEntrySize = 47;
constexpr std::size_t kEntriesOffset = 92;

// Writing: a length byte, the text, zeros to fill the field.
void PutText(unsigned char*& p, std::string_view text, std::size_t max) {
  const std::size_t n = text.size() < max ? text.size() : max;
  *p++ = static_cast<unsigned char>(n);
  for (std::size_t i = 0; i < max; ++i) *p++ = i < n ? static_cast<unsigned char>(text[i]) : 0;
}

void PutInt(unsigned char*& p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *p++ = static_cast<unsigned char>(v >> (8 * i));
}

// Reading: a length byte beyond the field's size is taken as the whole field,
// so a damaged record never reads past its own bytes.
std::string GetText(const unsigned char*& p, std::size_t max) {
  std::size_t n = *p++;
  if (n > max) n = max;
  std::string text(reinterpret_cast<const char*>(p), n);
  p += max;
  return text;
}

std::uint32_t GetInt(const unsigned char*& p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(*p++) << (8 * i);
  return v;
}

ScoreEntry EmptySlot() { return ScoreEntry{"ZZZ", std::string(kDateChars, ' '), 0, 0, 0}; }

// Writes the in-memory record as the whole of HISCORE.DAT. The new file takes
// the name only when it is complete, so another node never reads a part of it.
void WriteRecord() {
  unsigned char bytes[kHighScoreRecordSize];
  EncodeHighScores(HighScores, bytes);
  platform::DosFile f;
  platform::CreateReplacing(f, kFileName);
  platform::WriteBytes(f, bytes, sizeof bytes);
  platform::CloseFile(f);
}

}  // namespace

void EncodeHighScores(const HighScoreRecord& rec, unsigned char out[kHighScoreRecordSize]) {
  unsigned char* p = out;
  PutText(p, rec.monthDate, kDateChars);
  PutText(p, rec.dayDate, kDateChars);
  PutText(p, rec.allTimeName, kNameChars);
  PutInt(p, static_cast<std::uint32_t>(rec.allTimeMoney), 4);
  PutText(p, rec.lastMonthName, kNameChars);
  PutInt(p, static_cast<std::uint32_t>(rec.lastMonthMoney), 4);
  PutInt(p, static_cast<std::uint32_t>(rec.jackpot), 4);
  for (int i = 1; i <= 10; ++i) {
    const ScoreEntry& e = rec.entries[i];
    PutText(p, e.name, kNameChars);
    PutText(p, e.lastDate, kDateChars);
    PutInt(p, e.daysPlayed, 1);
    PutInt(p, static_cast<std::uint16_t>(e.totalGames), 2);
    PutInt(p, static_cast<std::uint32_t>(e.money), 4);
  }
}

HighScoreRecord DecodeHighScores(const unsigned char in[kHighScoreRecordSize]) {
  HighScoreRecord rec;
  const unsigned char* p = in;
  rec.monthDate = GetText(p, kDateChars);
  rec.dayDate = GetText(p, kDateChars);
  rec.allTimeName = GetText(p, kNameChars);
  rec.allTimeMoney = static_cast<std::int32_t>(GetInt(p, 4));
  rec.lastMonthName = GetText(p, kNameChars);
  rec.lastMonthMoney = static_cast<std::int32_t>(GetInt(p, 4));
  rec.jackpot = static_cast<std::int32_t>(GetInt(p, 4));
  for (int i = 1; i <= 10; ++i) {
    p = in + kEntriesOffset + kEntrySize * static_cast<std::size_t>(i - 1);
    ScoreEntry& e = rec.entries[i];
    e.name = GetText(p, kNameChars);
    e.lastDate = GetText(p, kDateChars);
    e.daysPlayed = static_cast<std::uint8_t>(GetInt(p, 1));
    e.totalGames = static_cast<std::int16_t>(GetInt(p, 2));
    e.money = static_cast<std::int32_t>(GetInt(p, 4));
  }
  return rec;
}

// Reads record 0 of HISCORE.DAT. A file shorter than the record fails on the
// read with error 100; of a longer one only the record is read, and the next
// save writes the record alone.
void LoadHighScores() {
  if (!support::FileFound(kFileName)) {
    CreateHighScores();
    return;
  }
  unsigned char bytes[kHighScoreRecordSize];
  platform::DosFile f;
  platform::OpenFile(f, kFileName, platform::openmode::ReadWriteDenyNone);
  platform::ReadAt(f, 0, bytes, sizeof bytes);
  platform::CloseFile(f);
  HighScores = DecodeHighScores(bytes);
}

// The new-file values. The day of the last daily maintenance keeps what memory
// holds (empty at program start), so the first run performs it.
void CreateHighScores() {
  SetNewFileValues();
  WriteRecord();
}

void SetNewFileValues() {
  HighScores.monthDate = support::Bounded(session::SessionState.TodayText, kDateChars);
  HighScores.allTimeName = "NO ONE";
  HighScores.allTimeMoney = 0;
  HighScores.lastMonthName = "NO ONE";
  HighScores.lastMonthMoney = 0;
  HighScores.jackpot = kStartingJackpot;
  ClearScoreTable();
}

ScoreFileState CheckHighScoreFile() {
  if (!support::FileFound(kFileName)) return ScoreFileState::Missing;
  platform::DosFile f;
  platform::OpenFile(f, kFileName, platform::openmode::ReadOnlyDenyNone);
  const std::int64_t size = platform::FileSize(f);
  platform::CloseFile(f);
  return size < kHighScoreRecordSize ? ScoreFileState::Short : ScoreFileState::Whole;
}

void SaveHighScores() { WriteRecord(); }

void ClearScoreTable() {
  for (int i = 1; i <= 10; ++i) HighScores.entries[i] = EmptySlot();
}

// The month's leader becomes last month's and the all-time high scorer when
// the amount is strictly greater; a tie keeps the earlier holder. Only slot 1
// is looked at: the table is kept in descending order of money.
void CloseMonthScores() {
  const ScoreEntry& leader = HighScores.entries[1];
  if (leader.money > HighScores.lastMonthMoney) {
    HighScores.lastMonthMoney = leader.money;
    HighScores.lastMonthName = leader.name;
  }
  if (leader.money > HighScores.allTimeMoney) {
    HighScores.allTimeMoney = leader.money;
    HighScores.allTimeName = leader.name;
  }
  HighScores.monthDate = session::SessionState.TodayText;
  ClearScoreTable();
}

void LockStandings() {
  if (session::GameConfig.MultiNode) players::LockPlayerHeader();
}

void UnlockStandings() {
  if (session::GameConfig.MultiNode) players::UnlockPlayerHeader();
}

}  // namespace scores
