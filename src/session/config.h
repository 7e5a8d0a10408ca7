// The game's configuration: lines 6-12 of the configuration file, and the
// optional 13th line that selects multi-node mode.
#pragma once

#include <cstdint>
#include <string>

namespace session {

struct GameConfigRecord {
  std::string AsciiBulletin;
  std::string AnsiBulletin;
  std::string GamesPerDay;  // the text of line 8, capped at "99"
  std::int16_t TotalExtraDays = 0;
  std::int16_t ExtraStartDay = 0;
  bool LogOn = false;
  bool DebugOn = false;
  std::string DonatedBy;
};

extern GameConfigRecord GameConfig;

// Fills GameConfig from lines 6-12, or ends the program with the error box.
void ReadGameConfig();

// Multi-node mode: the 13th line of the configuration file is "MULTINODE".
bool ReadMultiNodeSetting();

}  // namespace session
