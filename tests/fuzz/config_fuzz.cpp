// Fuzzes the reader of the game's configuration lines 6-13 (the bulletins,
// the games per day, the make-up days, the log, the title line and the
// multi-node line): any file a sysop's editor may have left. A bad line ends
// the run with the error box (exit code 2), never a crash or a run-time error;
// accepted lines give settings in their ranges; no file is left open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "session/config.h"
#include "support/text.h"

namespace {

using fuzzing::Require;

char arg0[] = "qorkeno";
char arg1[] = "QORKENO.CFG";
char* argv[] = {arg0, arg1, nullptr};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchDirectory("config-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::ResetForTest();
  platform::SetCommandLine(2, argv);
  fuzzing::Put("QORKENO.CFG", data, size);

  const int freeFd = fuzzing::LowestFreeFd();
  try {
    session::ReadMultiNodeSetting();
    session::ReadGameConfig();
  } catch (const platform::ProgramEnd& end) {
    Require(end.code == 2 && !end.runTimeError);
    Require(fuzzing::LowestFreeFd() == freeFd);
    return 0;
  }
  Require(fuzzing::LowestFreeFd() == freeFd);
  const session::GameConfigRecord& c = session::GameConfig;
  const int games = support::TextToInt(c.GamesPerDayText);
  Require(!c.GamesPerDayText.empty() && c.GamesPerDay <= 99 && games == c.GamesPerDay);
  Require(c.TotalExtraDays != 0 && c.ExtraStartDay != 0);
  Require(!c.DonatedBy.empty() && c.DonatedBy.size() <= 255);
  Require(!c.AsciiBulletin.empty() && c.AsciiBulletin.size() <= 255);
  Require(!c.AnsiBulletin.empty() && c.AnsiBulletin.size() <= 255);
  return 0;
}
