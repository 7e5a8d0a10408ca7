// The game's configuration: lines 6-12 of the configuration file, and the
// optional 13th line that selects multi-node mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace session {

struct GameConfigRecord {
  std::string AsciiBulletin;
  std::string AnsiBulletin;
  std::uint8_t GamesPerDay = 0;  // line 8: a day's allowance of games, 0-99
  std::string GamesPerDayText;   // line 8 as written (capped at "99", "0" below it), as the limit screen quotes it
  std::int16_t TotalExtraDays = 0;
  std::int16_t ExtraStartDay = 0;
  bool LogOn = false;
  bool DebugOn = false;
  std::string DonatedBy;
  bool MultiNode = false;  // line 13: see ReadMultiNodeSetting
};

extern GameConfigRecord GameConfig;

// Fills GameConfig from lines 6-12, or ends the program with the error box.
void ReadGameConfig();
// The same without the box: fills GameConfig and returns nothing, or returns
// the message of the first bad line ("Config File Error! - ...").
std::optional<std::string_view> TryReadGameConfig();

// Multi-node mode: the 13th line of the configuration file is "MULTINODE".
// Sets GameConfig.MultiNode; read at the start of a run, before lines 6-12.
void ReadMultiNodeSetting();

}  // namespace session
