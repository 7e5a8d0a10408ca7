// Fuzzes the reader of KENOUSER.DAT: the file as another version, a crash or
// a damaged disk may have left it, through a whole run's use of it (opening,
// the daily and monthly passes, finding or adding the caller, saving a day of
// play). The first byte chooses single- or multi-node mode, and whether a
// file shorter than two records is made that long with zero bytes (most
// runs) or left short. Only a
// file shorter than its header record may end the run (error 100, the file
// untouched); otherwise every player keeps their names, every whole record
// stays whole, the caller has exactly one record with the day marked, and no
// file is left open.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "door/io/door_session.h"
#include "fuzz_files.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "session/config.h"
#include "session/state.h"
#include "support/text.h"

namespace {

using fuzzing::Require;

constexpr std::size_t kSize = players::kPlayerRecordSize;

players::PlayerRecord RecordAt(const std::string& bytes, std::size_t n) {
  return players::DecodePlayer(reinterpret_cast<const unsigned char*>(bytes.data() + n * kSize));
}

std::string Encoded(const players::PlayerRecord& rec) {
  unsigned char bytes[kSize];
  players::EncodePlayer(rec, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchDirectory("playerfile-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool multiNode = (data[0] & 1) != 0;
  const bool pad = (data[0] & 2) == 0;
  const std::string before = fuzzing::Padded(data + 1, size - 1, pad, 2 * kSize);
  size = before.size();

  fuzzing::StartJohnsDay();
  session::GameConfig.MultiNode = multiNode;
  session::SessionStateRecord& s = session::SessionState;
  fuzzing::Put("KENOUSER.DAT", before);

  const int freeFd = fuzzing::LowestFreeFd();
  bool found = false;
  try {
    players::OpenPlayerFile();
    players::DailyMoneyReset();
    players::MonthlyPlayerReset();
    players::FindPlayer("JOHN", "SMITH");
    found = players::CurrentRecordNumber < static_cast<std::int64_t>(size / kSize);
    s.GameNumber = 3;  // two games played
    players::RecordDayOfPlay();
    players::ClosePlayerFile();
  } catch (const platform::ProgramEnd& end) {
    Require(end.runTimeError && end.code == 100 && size > 0 && size < kSize);
    platform::ResetForTest();  // closes the file
    Require(fuzzing::LowestFreeFd() == freeFd);
    Require(fuzzing::Get("KENOUSER.DAT") == before);
    return 0;
  }
  Require(fuzzing::LowestFreeFd() == freeFd);

  const std::string after = fuzzing::Get("KENOUSER.DAT");
  const std::size_t records = std::max<std::size_t>(size / kSize, 1);
  // Found: nothing appended (a torn last record stays as it was); otherwise
  // one record in place of the torn one, if any.
  Require(after.size() == (found ? size : (records + 1) * kSize));
  if (size >= kSize) Require(after.substr(0, kSize) == before.substr(0, kSize));  // the header as it was
  for (std::size_t n = 1; n < after.size() / kSize; ++n) {
    const players::PlayerRecord p = RecordAt(after, n);
    Require(Encoded(p) == after.substr(n * kSize, kSize));  // whole: every record was written back
    if (n < size / kSize) {
      const players::PlayerRecord old = RecordAt(before, n);
      Require(p.firstName == old.firstName && p.lastName == old.lastName);
    }
  }
  const players::PlayerRecord caller = RecordAt(after, static_cast<std::size_t>(players::CurrentRecordNumber));
  Require(support::UpperCased(caller.firstName) == "JOHN" && support::UpperCased(caller.lastName) == "SMITH");
  Require(caller.lastDateOn == "03/07/94" && caller.days[7].played == 1);
  return 0;
}
