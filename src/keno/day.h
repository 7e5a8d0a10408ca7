// A day of play: games one after another until the day's allowance is used,
// the caller quits, or the money is gone.
#pragma once

namespace keno {

void PlayDayGames();

}  // namespace keno
