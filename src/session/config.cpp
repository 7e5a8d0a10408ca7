#include "session/config.h"

#include "platform/testing.h"

namespace session {

GameConfigRecord GameConfig;

namespace {
const bool registered = platform::OnReset([] { GameConfig = GameConfigRecord{}; });
}

void ReadGameConfig() {
  // PLACEHOLDER: the real one reads lines 6-12 of the configuration file,
  // checks each line and ends the run with the error box on the first bad one.
  GameConfig = GameConfigRecord{};
  GameConfig.AsciiBulletin = "";
  GameConfig.AnsiBulletin = "";
  GameConfig.GamesPerDay = "10";
  GameConfig.TotalExtraDays = 5;
  GameConfig.ExtraStartDay = 20;
  GameConfig.LogOn = false;
  GameConfig.DebugOn = false;
  GameConfig.DonatedBy = "Sysop";
}

bool ReadMultiNodeSetting() {
  // PLACEHOLDER: the real one reads the optional 13th line of the
  // configuration file; "MULTINODE" there selects multi-node mode.
  return false;
}

}  // namespace session
