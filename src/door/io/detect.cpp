// Terminal detection. The query goes out on both screens; the caller's
// terminal is judged by the first byte of its answer, and the rest of the
// answer is swallowed so that it never reaches the program as keys. A local
// session needs no query: the sysop's screen is the ANSI interpreter, and it
// draws no RIPscrip.
#include "door/io/detect.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/setup/door_session.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "platform/program.h"

namespace door::io {

namespace {

constexpr int kTickMs = 55;  // one change of the BIOS tick counter, rounded up
constexpr int kSlowRate = 2400;
// An answer is a few bytes; a caller who keeps sending after one is not
// waited out.
constexpr int kMaxAnswerRest = 1024;

// The cursor-position report request, and the RIPscrip query; each followed
// by BS blank BS groups that wipe it again where a terminal prints it.
constexpr std::string_view kAnsiQuery = "\x1b[6n\b \b\b \b\b \b\b \b";
constexpr std::string_view kRipQuery = "\x1b[!\b \b\b \b\b \b";

bool Local() { return DoorSession.BaudRate == 0; }

// Sends the query and judges the answer by its first byte; the rest of it is
// read and thrown away until a second passes without a byte. The keys typed
// before the query are thrown away first: those that have arrived by then.
bool AskTerminal(std::string_view query, std::uint8_t firstByte) {
  for (std::size_t left = BytesArrived(); left > 0 && CarrierDetect() && ByteWaiting(); --left) ReceiveByte();
  SendText(query);
  if (WaitReply(DoorSession.BaudRate < kSlowRate ? 6 : 3) != firstByte) return false;
  for (int n = 0; n < kMaxAnswerRest && CarrierDetect() && WaitReply(1) != -1; ++n) {
  }
  return true;
}

}  // namespace

bool DetectAnsi() {
  if (Local()) return true;
  return AskTerminal(kAnsiQuery, 27);
}

bool DetectRip() {
  if (Local()) return false;
  return AskTerminal(kRipQuery, 'R');
}

int WaitReply(int seconds) {
  // The budget counts changes of the tick counter, 18 a second; the wait
  // blocks on the line in between instead of watching the counter. Carrier
  // loss ends the run at once, without a message.
  long budget = 18L * std::max(seconds, 0);
  std::uint16_t lastTicks = platform::BiosTicks();
  for (;;) {
    if (!CarrierDetect()) platform::EndProgram(0);
    if (ByteWaiting()) return ReceiveByte();
    const std::uint16_t ticks = platform::BiosTicks();
    budget -= static_cast<std::uint16_t>(ticks - lastTicks);
    lastTicks = ticks;
    if (budget <= 0) return -1;
    int ms = static_cast<int>(budget * kTickMs);
    const int carrierCheck = platform::LineCarrierCheckMs();
    if (carrierCheck >= 0) ms = std::min(ms, carrierCheck);
    platform::WaitLineReadable(ms);
  }
}

}  // namespace door::io
