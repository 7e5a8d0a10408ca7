#include "platform/wait.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace platform {

namespace {
int lineFd = -1;
}

void WaitForInput(int ms) {
  CheckTerminate();
  if (LocalKeyPending()) return;
  // Headless stand-in until the terminal wait exists: with the settable clock
  // the wait moves time; otherwise it sleeps.
  if (ms < 0) ms = 1000;
  if (SettableClockActive())
    AdvanceClock(ms);
  else
    Sleep(static_cast<unsigned>(ms));
}

void SetLineFd(int fd) { lineFd = fd; }

}  // namespace platform
