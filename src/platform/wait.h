// Waiting without spinning. Every wait of the program (key waits, the terminal
// query, transmit waits, pauses) blocks here in poll() on the sysop's keyboard
// and the caller's line, with a timeout no longer than the next due check.
#pragma once

namespace platform {

// Returns when a local key or a byte from the caller's line may be waiting, when
// a signal arrived, or after at most ms milliseconds (ms < 0: no limit). The
// sysop's screen is brought up to date before blocking. With the settable
// clock, a wait with nothing to read moves the clock forward by ms at once.
void WaitForInput(int ms);

// The caller's line registers its descriptor here while it is open (-1: none).
void SetLineFd(int fd);

}  // namespace platform
