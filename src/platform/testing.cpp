/*
 * Modules register reset procedures, which ResetForTest runs in registration order before putting
 * the screen, clock and keys into their test state.
 */
#include "platform/testing.h"

#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

namespace {

// A function-local static is built on first use, so OnReset called from other files' static
// initialisers finds the vector ready whatever their order.
std::vector<ResetProc>& Procs() {
  static std::vector<ResetProc> procs;
  return procs;
}

}  // namespace

bool OnReset(ResetProc proc) {
  Procs().push_back(proc);
  return true;
}

void ResetForTest() {
  for (ResetProc proc : Procs()) proc();
  ResetScreen();
  UseSettableClock(1994, 3, 7, 9, 5, 9);
  UseScriptedKeys();
}

}  // namespace platform
