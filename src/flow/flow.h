// The session flow: start-up, the main menu, the play loop and the closing
// steps of one run.
#pragma once

namespace flow {

// The whole run after door start-up; returns only by the normal end (the
// caller then ends the program with exit code 0).
void RunSession();

void StartSession();
void MenuLoop();
void PlayLoop();
void CloseSession();

// The RIPscrip text-window commands sent at start and end.
inline constexpr const char* kRipStart = "!|1K|w0000000000|w0000270O12|#|#|#";
inline constexpr const char* kRipEnd = "!|1K|w0000000000|w0000271610|#|#|#";

}  // namespace flow
