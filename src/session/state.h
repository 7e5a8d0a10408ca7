// SessionState: what one run knows and every room reads: the run's date, the
// day being played and its game number, the days played for the make-up
// allowance, and the caller's terminal as its answers showed it. Data only:
// how a step ended is its result, never a mark left here for another module.
#pragma once

#include <cstdint>
#include <string>

namespace session {

struct SessionStateRecord {
  std::string TodayText;         // the run's date, MM/DD/YY, taken at its start
  std::int16_t PlayDay = 0;      // the day of the month being played (today's or a make-up day)
  std::int16_t GameNumber = 0;   // the game of the day on the board; games played are one fewer
  std::int16_t DaysPlayed = 0;   // the caller's days played, and the make-up days chosen in this run
  bool RipDetected = false;      // the terminal answered the RIPscrip query
  bool AnsiDetected = false;     // the terminal answered the ANSI query
};

extern SessionStateRecord SessionState;

// Today's day of the month: characters 4-5 of the run's date.
int TodayDay();

// The program's title.
inline constexpr const char* kTitle = "QOR Keno v1.0";

}  // namespace session
