// SessionState: the run's flags and values shared by the session flow, the
// game, the play-limit rules and the bulletins.
#pragma once

#include <cstdint>
#include <string>

namespace session {

struct SessionStateRecord {
  bool Done = false;
  bool LeavePlay = false;
  bool LeaveMenu = false;
  bool NoPlayToday = false;
  char MenuChoice = 0;
  std::int16_t GameNumber = 0;
  std::int16_t PlayDay = 0;
  std::string TodayText;  // MM/DD/YY
  std::int32_t Money = 0;
  std::int32_t Jackpot = 0;
  std::int16_t DaysPlayed = 0;
  std::string LogFileName;  // "QORKENO." + node number
  bool RipDetected = false;
  bool AnsiDetected = false;
  bool MultiNode = false;
};

extern SessionStateRecord SessionState;

// The program's title.
inline constexpr const char* kTitle = "QOR Keno v1.0";

}  // namespace session
