// The play-limit rules and the two screens that end a run when the caller may
// not play: the limit screen and the busted screen.
#pragma once

namespace players {

void CheckPlayLimits();
[[noreturn]] void ShowLimitScreen();
[[noreturn]] void ShowBustedScreen();

}  // namespace players
