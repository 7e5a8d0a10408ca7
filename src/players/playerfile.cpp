#include "players/playerfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "door/io/door_session.h"
#include "door/setup/startup.h"
#include "platform/clock.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "players/trace.h"
#include "session/config.h"
#include "session/exits.h"
#include "session/state.h"
#include "support/text.h"

namespace players {

PlayerRecord Player;
std::int32_t CurrentRecordNumber = 0;

namespace {

// The open player file; it stays open from start-up to the normal end.
platform::DosFile playerFile;
// How many LockPlayerHeader calls are not yet released.
int headerLockDepth = 0;
// The games of a day of play already in the caller's record, each recorded
// as it was played; the day's record counts only the others.
struct GamesRecorded {
  int day = 0;
  int games = 0;
};
GamesRecorded gamesRecorded;

const bool registered = platform::OnReset([] {
  Player = PlayerRecord{};
  CurrentRecordNumber = 0;
  platform::AbandonFile(playerFile);  // also drops every lock this run held
  headerLockDepth = 0;
  gamesRecorded = GamesRecorded{};
});

constexpr std::int64_t kRecordSize = kPlayerRecordSize;
// A refused lock is waited for by time: asked again after pauses that grow
// from 1 ms to kLongestPauseMs, until the deadline. Another node holds a
// record only for its write (or a block of them for a maintenance step), the
// header for a whole search or maintenance pass.
constexpr std::int64_t kRecordWaitMs = 10000;
constexpr std::int64_t kHeaderWaitMs = 30000;
constexpr unsigned kLongestPauseMs = 50;
// Opening goes round again only when another node created or removed the
// file meanwhile.
constexpr int kOpenRounds = 100;
// The search reads this many records at a time; the maintenance passes read,
// lock and write this many (a lock that other nodes may wait for is held
// only for a short read and write).
constexpr std::int64_t kBlockRecords = 1024;
constexpr std::int64_t kChangeBlockRecords = 128;

// Offsets of the fields within a record.
constexpr int kFirstName = 0, kLastName = 11, kLastDateOn = 27, kDaysLeft = 36, kDaysPlayed = 37, kTotalGames = 38,
              kTotalMoney = 40, kDays = 44;

void PutText(unsigned char* at, std::string_view text, std::size_t max) {
  const std::size_t n = std::min(text.size(), max);
  at[0] = static_cast<unsigned char>(n);
  std::memcpy(at + 1, text.data(), n);
}

std::string GetText(const unsigned char* at, std::size_t max) {
  const std::size_t n = std::min<std::size_t>(at[0], max);
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

// Money as the record keeps it: four bytes, low byte first.
void PutMoney(unsigned char* at, std::int32_t money) {
  const auto value = static_cast<std::uint32_t>(money);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool MultiNode() { return session::GameConfig.MultiNode; }

// Where record n begins in the file.
std::int64_t OffsetOf(std::int64_t n) { return n * kRecordSize; }

// Record n's bytes read or written in one operation, without a lock.
void ReadRecord(std::int64_t n, unsigned char bytes[kPlayerRecordSize]) {
  platform::ReadAt(playerFile, OffsetOf(n), bytes, kPlayerRecordSize);
}
void WriteRecord(std::int64_t n, const unsigned char bytes[kPlayerRecordSize]) {
  platform::WriteAt(playerFile, OffsetOf(n), bytes, kPlayerRecordSize);
}

// Whether the record's names are the key's, without regard to case.
bool Matches(const unsigned char* bytes, const PlayerKey& key) {
  return support::UpperCased(GetText(bytes + kFirstName, 10)) == key.first &&
         support::UpperCased(GetText(bytes + kLastName, 15)) == key.last;
}

std::int64_t RecordsInFile() { return platform::FileSize(playerFile) / kRecordSize; }

// Makes a lock request until it is granted, or `waitMs` has passed (false).
// The pauses between requests let the node that holds the lock go on; a
// SIGTERM meanwhile ends the run at once.
template <typename Request>
bool WaitFor(Request request, std::int64_t waitMs) {
  const std::int64_t start = platform::MonotonicMs();
  unsigned pause = 1;
  while (!request()) {
    platform::CheckTerminate();
    const std::int64_t waited = platform::MonotonicMs() - start;
    if (waited >= waitMs) return false;
    platform::Sleep(static_cast<unsigned>(std::min<std::int64_t>(pause, waitMs - waited)));
    pause = std::min(2 * pause, kLongestPauseMs);
  }
  return true;
}

// The record lock of WritePlayer, waited for; the run ends with the error box
// when it is not granted within the deadline.
void LockOrFail(std::int32_t n, std::int32_t count = 1, std::int64_t waitMs = kRecordWaitMs) {
  if (!WaitFor([&] { return LockRecords(playerFile, n, count); }, waitMs))
    session::FatalError("Error trying to lock user record number: " + support::LongToText(n));
}

void UnlockOrFail(std::int32_t n, std::int32_t count = 1) {
  if (!WaitFor([&] { return UnlockRecords(playerFile, n, count); }, kRecordWaitMs))
    session::FatalError("Error trying to unlock user record number: " + support::LongToText(n));
}

// Reads records [first, first + count) into `block`.
void ReadRecords(std::int64_t first, std::int64_t count, std::vector<unsigned char>& block) {
  block.resize(static_cast<std::size_t>(count * kRecordSize));
  platform::ReadAt(playerFile, OffsetOf(first), block.data(), block.size());
}

// Calls visit(n, bytes) for records 1 to N - 1, N being the number of whole
// records when the walk begins; reads in large blocks. A torn last record (a
// file whose size is not a whole number of records) is never visited.
template <typename Visit>
void WalkPlayers(Visit visit) {
  const std::int64_t records = RecordsInFile();
  std::vector<unsigned char> block;
  for (std::int64_t first = 1; first < records; first += kBlockRecords) {
    const std::int64_t count = std::min(kBlockRecords, records - first);
    ReadRecords(first, count, block);
    for (std::int64_t i = 0; i < count; ++i)
      if (!visit(static_cast<std::int32_t>(first + i), block.data() + i * kRecordSize)) return;
  }
}

// A maintenance pass: change(record) is applied to every player, records 1
// to N - 1 as in WalkPlayers, and returns whether it changed the record. The
// records are read and written back a block at a time: the changed span of a
// block in one write of whole records, the records around and between the
// changed ones with the very bytes they had. In multi-node mode the block is
// locked from its read to its write, so a day of play that another node saves
// meanwhile is neither lost nor overwritten with what was read before it.
template <typename Change>
void ChangePlayers(Change change) {
  const std::int64_t records = RecordsInFile();
  std::vector<unsigned char> block;
  for (std::int64_t first = 1; first < records; first += kChangeBlockRecords) {
    const std::int64_t count = std::min(kChangeBlockRecords, records - first);
    const auto n = static_cast<std::int32_t>(first);
    if (MultiNode()) LockOrFail(n, static_cast<std::int32_t>(count));
    ReadRecords(first, count, block);
    std::int64_t low = -1, high = -1;
    for (std::int64_t i = 0; i < count; ++i) {
      unsigned char* bytes = block.data() + i * kRecordSize;
      PlayerRecord record = DecodePlayer(bytes);
      if (!change(record)) continue;
      EncodePlayer(record, bytes);
      if (low < 0) low = i;
      high = i;
    }
    if (low >= 0)
      platform::WriteAt(playerFile, OffsetOf(first + low), block.data() + low * kRecordSize,
                        static_cast<std::size_t>((high - low + 1) * kRecordSize));
    if (MultiNode()) UnlockOrFail(n, static_cast<std::int32_t>(count));
  }
}

PlayerRecord HeaderRecord() {
  PlayerRecord header;
  header.firstName = "1.0";
  return header;
}

// Creates the file whole, holding the header record; false when another
// node has just created it.
bool CreateNew() {
  unsigned char bytes[kPlayerRecordSize];
  EncodePlayer(HeaderRecord(), bytes);
  return platform::CreateWhole(playerFile, kPlayerFileName, bytes, sizeof bytes);
}

// Reads the header of the open file into its own buffer (nothing of it is
// used after). A file is never seen before its header is whole, so one
// shorter than a record is damaged: error 100.
void ReadHeader() {
  unsigned char header[kPlayerRecordSize];
  platform::ReadAt(playerFile, 0, header, sizeof header);
}

// An empty file, as an earlier version left when the disk was full at the
// first run, holds no players: it is removed, to be created anew. Of several
// nodes that find it, the one that gets its header lock first removes it; the
// others then find it gone (or another file under its name) and leave it.
// Closes the file.
void RemoveEmpty() {
  if (MultiNode()) LockOrFail(0, 1, kHeaderWaitMs);
  if (platform::FileSize(playerFile) == 0)
    platform::RemoveOwnFile(playerFile);  // also drops the lock
  else
    platform::CloseFile(playerFile);
}

// The first record that matches `key`, read into `record`; 0 when none does.
std::int32_t FirstRecordOf(const PlayerKey& key, PlayerRecord& record) {
  std::int32_t found = 0;
  WalkPlayers([&](std::int32_t n, const unsigned char* bytes) {
    if (!Matches(bytes, key)) return true;
    record = DecodePlayer(bytes);
    found = n;
    return false;  // the first match wins
  });
  return found;
}

// Writes the caller's record at record n when that record is still the
// caller's, checked under its lock; false (nothing written) when it is not,
// or when the file no longer reaches it.
bool WriteIfStillCaller(std::int32_t n) {
  unsigned char bytes[kPlayerRecordSize];
  LockOrFail(n);
  const bool still = n >= 1 && platform::TryReadAt(playerFile, OffsetOf(n), bytes, sizeof bytes) == 0 &&
                     Matches(bytes, KeyOf(Player.firstName, Player.lastName));
  if (still) {
    EncodePlayer(Player, bytes);
    WriteRecord(n, bytes);
  }
  UnlockOrFail(n);
  return still;
}

// The caller's record saved. In multi-node mode the sysop's tool may have
// moved records since the caller was found (a deleted player's place taken
// by the last record): then the caller is found again under the header lock,
// and appended anew should the sysop have deleted the caller meanwhile. When
// nothing moved, the write is the same as ever.
void SaveCaller() {
  if (!MultiNode()) return WritePlayer(CurrentRecordNumber);
  if (WriteIfStillCaller(CurrentRecordNumber)) return;
  LockPlayerHeader();
  if (!WriteIfStillCaller(CurrentRecordNumber)) {
    PlayerRecord stored;
    std::int32_t n = FirstRecordOf(KeyOf(Player.firstName, Player.lastName), stored);
    if (n == 0) n = static_cast<std::int32_t>(std::max<std::int64_t>(RecordsInFile(), 1));
    CurrentRecordNumber = n;
    WritePlayer(n);
  }
  UnlockPlayerHeader();
}

// g games of the play day recorded as a day of play records them: the day's
// allowance lowered, the games played raised, the money, the day marked
// played (counting it the first time), the date.
void RecordGames(int g) {
  const session::SessionStateRecord& s = session::SessionState;
  const int d = s.PlayDay;
  const bool slot = d >= 1 && d <= 31;  // a day outside the month has no slot to mark
  if (slot) {
    const int left = Player.days[d].gamesLeft - g;
    Player.days[d].gamesLeft = static_cast<std::uint8_t>(std::clamp(left, 0, 255));
  }
  Player.totalGames = static_cast<std::int16_t>(Player.totalGames + g);
  if (slot && Player.days[d].played == 0) {
    ++Player.daysPlayed;
    if (Player.daysLeft > 0) --Player.daysLeft;
  }
  if (slot) Player.days[d].played = 1;
  Player.lastDateOn = support::Bounded(s.TodayText, 8);
  WriteSaveTrace();
  SaveCaller();
}

}  // namespace

void EncodePlayer(const PlayerRecord& rec, unsigned char out[kPlayerRecordSize]) {
  std::memset(out, 0, kPlayerRecordSize);
  PutText(out + kFirstName, rec.firstName, 10);
  PutText(out + kLastName, rec.lastName, 15);
  PutText(out + kLastDateOn, rec.lastDateOn, 8);
  out[kDaysLeft] = rec.daysLeft;
  out[kDaysPlayed] = rec.daysPlayed;
  const auto games = static_cast<std::uint16_t>(rec.totalGames);
  out[kTotalGames] = static_cast<unsigned char>(games & 0xFF);
  out[kTotalGames + 1] = static_cast<unsigned char>(games >> 8);
  PutMoney(out + kTotalMoney, rec.totalMoney);
  for (int d = 1; d <= 31; ++d) {
    out[kDays + 2 * (d - 1)] = rec.days[d].gamesLeft;
    out[kDays + 2 * (d - 1) + 1] = rec.days[d].played;
  }
}

PlayerRecord DecodePlayer(const unsigned char in[kPlayerRecordSize]) {
  PlayerRecord rec;
  rec.firstName = GetText(in + kFirstName, 10);
  rec.lastName = GetText(in + kLastName, 15);
  rec.lastDateOn = GetText(in + kLastDateOn, 8);
  rec.daysLeft = in[kDaysLeft];
  rec.daysPlayed = in[kDaysPlayed];
  rec.totalGames = static_cast<std::int16_t>(in[kTotalGames] | (in[kTotalGames + 1] << 8));
  std::uint32_t money = 0;
  for (int i = 0; i < 4; ++i) money |= static_cast<std::uint32_t>(in[kTotalMoney + i]) << (8 * i);
  rec.totalMoney = static_cast<std::int32_t>(money);
  for (int d = 1; d <= 31; ++d) {
    rec.days[d].gamesLeft = in[kDays + 2 * (d - 1)];
    rec.days[d].played = in[kDays + 2 * (d - 1) + 1];
  }
  return rec;
}

void SetStartingValues(PlayerRecord& rec) {
  const session::GameConfigRecord& config = session::GameConfig;
  rec.daysLeft = static_cast<std::uint8_t>(config.TotalExtraDays + 1);
  rec.daysPlayed = 0;
  rec.totalGames = 0;
  rec.totalMoney = 100;
  for (int d = 1; d <= 31; ++d) rec.days[d] = DaySlot{config.GamesPerDay, 0};
}

// The file appears whole or not at all. A node that finds it created by
// another node meanwhile opens it instead of replacing the players it may
// already hold.
void OpenPlayerFile() {
  for (int round = 0; round < kOpenRounds; ++round) {
    if (!platform::FileFound(kPlayerFileName) && CreateNew()) return;
    platform::OpenFile(playerFile, kPlayerFileName, platform::openmode::ReadWriteDenyNone);
    if (platform::FileSize(playerFile) > 0) {
      ReadHeader();
      return;
    }
    RemoveEmpty();
  }
  platform::RunTimeError(platform::dos::AccessDenied);
}

bool OpenPlayerFileToRead() {
  if (!platform::FileFound(kPlayerFileName)) return false;
  platform::OpenFile(playerFile, kPlayerFileName, platform::openmode::ReadOnlyDenyNone);
  return true;
}

std::int64_t PlayerFileBytes() { return platform::FileSize(playerFile); }

PlayerKey KeyOf(std::string_view first, std::string_view last) {
  return {support::Bounded(support::UpperCased(first), 10), support::Bounded(support::UpperCased(last), 15)};
}

std::vector<std::int32_t> RecordsOf(const PlayerKey& key) {
  std::vector<std::int32_t> found;
  WalkPlayers([&](std::int32_t n, const unsigned char* bytes) {
    if (Matches(bytes, key)) found.push_back(n);
    return true;
  });
  return found;
}

PlayerRecord ReadPlayer(std::int32_t n) {
  unsigned char bytes[kPlayerRecordSize];
  ReadRecord(n, bytes);
  return DecodePlayer(bytes);
}

void VisitPlayers(const std::function<void(std::int32_t, const PlayerRecord&)>& visit) {
  WalkPlayers([&](std::int32_t n, const unsigned char* bytes) {
    visit(n, DecodePlayer(bytes));
    return true;
  });
}

void FindPlayer(std::string_view first, std::string_view last) {
  // Two nodes must not both miss the caller and append into the same record.
  LockPlayerHeader();
  const std::int32_t n = FirstRecordOf(KeyOf(first, last), Player);
  if (n != 0)
    CurrentRecordNumber = n;
  else
    CreatePlayer();
  UnlockPlayerHeader();

  session::SessionState.DaysPlayed = Player.daysPlayed;
}

void CreatePlayer() {
  const door::DoorSessionRecord& door = door::DoorSession;
  Player = PlayerRecord{};
  const PlayerKey key = KeyOf(door.FirstName, door::LastNameOf(door.UserName));
  Player.firstName = key.first;
  Player.lastName = key.last;
  Player.lastDateOn = support::Bounded(session::SessionState.TodayText, 8);
  SetStartingValues(Player);
  // The next whole record: a torn last record (from a write cut off by a
  // crash) never held a whole player, and the new one takes its place.
  const auto n = static_cast<std::int32_t>(std::max<std::int64_t>(RecordsInFile(), 1));
  WritePlayer(n);
  WriteSaveTrace();
  CurrentRecordNumber = n;
}

void WritePlayer(std::int32_t n) {
  unsigned char bytes[kPlayerRecordSize];
  EncodePlayer(Player, bytes);
  if (MultiNode()) LockOrFail(n);
  // One write of the whole record at its own place: a write cut off by a
  // crash cannot reach the records beside it.
  WriteRecord(n, bytes);
  if (MultiNode()) UnlockOrFail(n);
}

void RecordDayOfPlay() {
  const session::SessionStateRecord& s = session::SessionState;
  const int recorded = gamesRecorded.day == s.PlayDay ? gamesRecorded.games : 0;
  gamesRecorded = GamesRecorded{};
  RecordGames(std::max(s.GameNumber - 1 - recorded, 0));
}

void RecordGame() {
  const int day = session::SessionState.PlayDay;
  if (gamesRecorded.day != day) gamesRecorded = GamesRecorded{day, 0};
  ++gamesRecorded.games;
  RecordGames(1);
}

void RecordMoney() {
  WriteSaveTrace();
  SaveCaller();
}

void DailyMoneyReset() {
  ChangePlayers([](PlayerRecord& p) {
    if (p.totalMoney > 0) return false;  // not written
    p.totalMoney = 100;
    return true;
  });
}

void MonthlyPlayerReset() {
  ChangePlayers([](PlayerRecord& p) {
    SetStartingValues(p);
    return true;
  });
}

void DeletePlayer(std::int32_t n) {
  LockPlayerHeader();
  const auto last = static_cast<std::int32_t>(RecordsInFile() - 1);
  if (n >= 1 && n <= last) {
    if (MultiNode()) LockOrFail(n);
    if (n != last) {
      // The last record's lock too: a node saving its caller there waits,
      // then finds the caller moved.
      if (MultiNode()) LockOrFail(last);
      unsigned char bytes[kPlayerRecordSize];
      ReadRecord(last, bytes);
      WriteRecord(n, bytes);
      // The copy is on the disk before the cut, so no crash loses the last player.
      platform::SyncFile(playerFile);
    }
    platform::TruncateFile(playerFile, OffsetOf(last));
    if (MultiNode()) {
      if (n != last) UnlockOrFail(last);
      UnlockOrFail(n);
    }
  }
  UnlockPlayerHeader();
}

void SetPlayerMoney(std::int32_t n, std::int32_t money) {
  unsigned char bytes[4];
  PutMoney(bytes, money);
  if (MultiNode()) LockOrFail(n);
  platform::WriteAt(playerFile, OffsetOf(n) + kTotalMoney, bytes, sizeof bytes);
  if (MultiNode()) UnlockOrFail(n);
}

bool DropLeftoverCopy() {
  LockPlayerHeader();
  const std::int64_t last = RecordsInFile() - 1;
  bool dropped = false;
  if (last >= 2) {
    unsigned char copy[kPlayerRecordSize];
    ReadRecord(last, copy);
    WalkPlayers([&](std::int32_t n, const unsigned char* bytes) {
      if (n >= last) return false;
      dropped = std::memcmp(bytes, copy, sizeof copy) == 0;
      return !dropped;
    });
    if (dropped) platform::TruncateFile(playerFile, OffsetOf(last));
  }
  UnlockPlayerHeader();
  return dropped;
}

bool LockRecords(platform::DosFile& f, std::int32_t n, std::int32_t count) {
  return platform::LockRange(f, OffsetOf(n), OffsetOf(count));
}

bool UnlockRecords(platform::DosFile& f, std::int32_t n, std::int32_t count) {
  return platform::UnlockRange(f, OffsetOf(n), OffsetOf(count));
}

void ClosePlayerFile() { platform::CloseFile(playerFile); }

void LockPlayerHeader() {
  if (!MultiNode()) return;
  if (headerLockDepth++ > 0) return;
  if (!WaitFor([] { return LockRecords(playerFile, 0, 1); }, kHeaderWaitMs)) {
    headerLockDepth = 0;
    session::FatalError("Error trying to lock user record number: 0");
  }
}

void UnlockPlayerHeader() {
  if (!MultiNode() || headerLockDepth == 0) return;
  if (--headerLockDepth > 0) return;
  UnlockOrFail(0);
}

}  // namespace players
