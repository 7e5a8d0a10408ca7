// Waiting without spinning. Every wait of the program (key waits, the terminal
// query, transmit waits, pauses) blocks here in poll() on the sysop's keyboard
// and the caller's line, with a timeout no longer than the next due check.
#pragma once

namespace platform {

// Returns when a local key or a byte from the caller's line may be waiting, when
// a signal arrived, or after at most ms milliseconds (ms < 0: no limit). The
// sysop's screen is brought up to date before blocking, and an unfinished
// escape sequence from the keyboard shortens the wait to its deadline. With the
// settable clock, a wait with nothing to read moves the clock forward by ms
// (1000 when ms < 0) at once. A line that has hung up without data ends no wait
// early; the line's owner notices the hang-up when it looks at the line.
void WaitForInput(int ms);

// The caller's line registers its descriptor here while it is open (-1: none).
// Once it has read the end of the connection it registers -1, so that the wait
// does not wake for a descriptor that is always readable.
void SetLineFd(int fd);

}  // namespace platform
