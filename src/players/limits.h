// The play-limit rules, and the two screens that end a run when the caller may
// not play: the limit screen and the busted screen.
#pragma once

namespace players {

// What the rules let the caller play now.
enum class PlayVerdict {
  TodaysGames,     // today's games (and the make-up offer after them)
  MakeUpDaysOnly,  // today's games are used up; the make-up offer only
  NothingLeft,     // nothing: the run ends with TurnAway
};

// Judges the caller's record and money against the rules; logs and traces
// the verdict.
PlayVerdict CheckPlayLimits();
// Ends the run of a caller the rules leave nothing: the busted screen when
// the money is exactly gone, otherwise the limit screen.
[[noreturn]] void TurnAway();
[[noreturn]] void ShowLimitScreen();
[[noreturn]] void ShowBustedScreen();

}  // namespace players
