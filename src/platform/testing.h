// Putting the program back into its initial state between unit tests. Each
// module with global records registers a reset procedure; ResetForTest runs
// them all and switches the platform to its stand-ins: a settable clock,
// scripted keys, a headless screen and no caller's line.
#pragma once

namespace platform {

using ResetProc = void (*)();

// Registers a reset procedure; returns true so it can initialise a static.
bool OnReset(ResetProc proc);

// Runs every registered reset procedure and selects the test stand-ins.
void ResetForTest();

}  // namespace platform
