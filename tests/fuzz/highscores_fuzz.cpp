// Fuzzes the reader of HISCORE.DAT: the record as another version or a damaged
// disk may have left it, read at start-up and then used by the maintenance
// (its dates), the ranking of the caller and both bulletins (its table). The
// first byte says whether the bulletins exist already (a refresh in their own
// layouts) or not (the first writing), and whether a short file is made a
// whole record with zero bytes (most runs) or left short. Only a file shorter than its record may
// end the run (error 100, the file untouched); otherwise HISCORE.DAT is one
// whole record again, the bulletins are written, and no file is left open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "door/io/door_session.h"
#include "fuzz_files.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "scores/maintenance.h"
#include "session/config.h"
#include "session/state.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchDirectory("highscores-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool bulletinsExist = (data[0] & 1) != 0;
  const bool pad = (data[0] & 2) == 0;
  const std::string before = fuzzing::Padded(data + 1, size - 1, pad, scores::kHighScoreRecordSize);

  fuzzing::StartJohnsDay();
  session::GameConfig.AsciiBulletin = "BULLETIN.ASC";
  session::GameConfig.AnsiBulletin = "BULLETIN.ANS";
  fuzzing::Put("HISCORE.DAT", before);
  std::filesystem::remove("KENOUSER.DAT");
  for (const char* bulletin : {"BULLETIN.ASC", "BULLETIN.ANS"}) {
    if (bulletinsExist)
      fuzzing::Put(bulletin, reinterpret_cast<const std::uint8_t*>("old\r\n"), 5);
    else
      std::filesystem::remove(bulletin);
  }

  const int freeFd = fuzzing::LowestFreeFd();
  const std::set<int> openBefore = fuzzing::OpenDescriptors();
  try {
    scores::LoadHighScores();
    players::OpenPlayerFile();
    scores::RunMaintenance(scores::Progress::OnScreen);
    players::FindPlayer("JOHN", "SMITH");
    session::SessionState.GameNumber = 2;  // one game played
    scores::RefreshScores(scores::Refresh::RecordDayOfPlay);
    players::ClosePlayerFile();
  } catch (const platform::ProgramEnd& end) {
    Require(end.runTimeError && end.code == 100 && before.size() < scores::kHighScoreRecordSize);
    fuzzing::CloseOpenedSince(openBefore);  // the run has ended: the system closes its files
    Require(fuzzing::Get("HISCORE.DAT") == before);
    return 0;
  }
  Require(fuzzing::LowestFreeFd() == freeFd);
  Require(fuzzing::Get("HISCORE.DAT").size() == scores::kHighScoreRecordSize);
  for (const char* bulletin : {"BULLETIN.ASC", "BULLETIN.ANS"}) Require(fuzzing::Get(bulletin).size() > 5);
  return 0;
}
