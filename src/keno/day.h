// A day of play: games one after another until the day's allowance is used,
// the caller quits, or the money is gone.
#pragma once

namespace keno {

// How a day of play ended (a caller whose money is gone is sent away, and
// the day does not return).
enum class DayEnd {
  AllowancePlayed,  // every game of the day's allowance played
  Quit,             // the caller quit in a selection
};

DayEnd PlayDayGames();

}  // namespace keno
