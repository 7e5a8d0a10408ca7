// Terminal detection. A local session needs no query: the sysop's screen
// is the ANSI interpreter, and it draws no RIPscrip.
#include "door/io/detect.h"

#include <algorithm>

#include "door/io/serial.h"
#include "door/setup/door_session.h"
#include "platform/clock.h"
#include "platform/program.h"
#include "platform/wait.h"

namespace door::io {

namespace {

constexpr int kTickMs = 55;  // one change of the BIOS tick counter, rounded down

bool Local() { return DoorSession.BaudRate == 0; }

}  // namespace

bool DetectAnsi() {
  if (Local()) return true;
  // PLACEHOLDER: the ANSI query of a remote caller comes with the serial line.
  return false;
}

bool DetectRip() {
  if (Local()) return false;
  // PLACEHOLDER: the RIPscrip query of a remote caller comes with the serial line.
  return false;
}

int WaitReply(int seconds) {
  // The budget counts changes of the tick counter, 18 a second; the wait
  // blocks in between instead of watching the counter.
  long budget = 18L * std::max(seconds, 0);
  std::uint16_t lastTicks = platform::BiosTicks();
  for (;;) {
    if (!CarrierDetect() || platform::HangupReceived()) platform::EndProgram(0);
    if (ByteWaiting()) return ReceiveByte();
    const std::uint16_t ticks = platform::BiosTicks();
    budget -= static_cast<std::uint16_t>(ticks - lastTicks);
    lastTicks = ticks;
    if (budget <= 0) return -1;
    platform::WaitForInput(static_cast<int>(std::min(budget * kTickMs, 1000L)));
  }
}

}  // namespace door::io
