// The session flow: start-up, the main menu, the play loop and the closing
// steps of one run. Each step returns how it ended; the next step follows
// from that.
#pragma once

#include <optional>

#include "players/limits.h"

namespace flow {

// The whole run after door start-up; returns only by the normal end (the
// caller then ends the program with exit code 0).
void RunSession();

void StartSession();
// The main menu until the caller goes to play or quits: the play-limit
// verdict for play (a caller left nothing is turned away at once), nothing
// for a quit.
std::optional<players::PlayVerdict> MenuLoop();
// Today's games (when the verdict gives them), then make-up days for as long
// as the caller takes them.
void PlayLoop(players::PlayVerdict verdict);
void CloseSession();

// The RIPscrip text-window commands sent at start and end.
inline constexpr const char* kRipStart = "!|1K|w0000000000|w0000270O12|#|#|#";
inline constexpr const char* kRipEnd = "!|1K|w0000000000|w0000271610|#|#|#";

}  // namespace flow
