// Terminal detection. The queries go out on both screens, RIPscrip first and
// then ANSI, one right after the other; the answers are read as they come and
// the terminal is judged as soon as they prove it:
//
// - A terminal answers in the order it was asked. An answer whose first byte
//   is the letter R (RIPSCRIP and its version) is the RIPscrip answer; the
//   ANSI answer is a cursor-position report ESC "[" row ";" column "R". A
//   report with no RIPscrip answer before it proves there is no RIPscrip, and
//   the report's final R ends the wait at once. Another sequence (a key the
//   caller pressed) is no answer and is dropped.
// - The first wait is 3 seconds (6 below 2400 bit/s) from the queries. An
//   answer under way (a report without its final byte, or the RIPscrip answer
//   waiting for the report) is given a second of silence to go on, as an
//   answer always had; a report cut off by that silence still counts.
// - What the caller typed before the queries is thrown away, and so is a key
//   typed before an answer. Every byte of an answer is read here, so none
//   reaches the game as a key; a report that comes late or twice is dropped
//   by the caller's key decoder (keys.h), which takes no such sequence as a key.
//
// A local session needs no query: the sysop's screen is the ANSI interpreter,
// and it draws no RIPscrip.
#include "door/io/detect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/io/keys.h"
#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "platform/program.h"

namespace door::io {

namespace {

constexpr std::int32_t kSlowRate = 2400;
constexpr std::int64_t kFirstWaitMs = 3000;      // for the first byte of an answer
constexpr std::int64_t kSlowFirstWaitMs = 6000;  // the same below 2400 bit/s
constexpr std::int64_t kSilenceMs = 1000;        // an answer under way ends after this long without a byte
constexpr std::size_t kMaxReport = 32;           // a longer "report" is no report
constexpr std::size_t kMaxAnswerRest = 1024;     // bytes an answer under way may go on for

constexpr std::uint8_t kEsc = 27;

// The cursor-position report request, and the RIPscrip query; each followed
// by BS blank BS groups that wipe it again where a terminal prints it.
constexpr std::string_view kAnsiQuery = "\x1b[6n\b \b\b \b\b \b\b \b";
constexpr std::string_view kRipQuery = "\x1b[!\b \b\b \b\b \b";

// The answers read so far, and where the reading stands.
struct Answers {
  enum class At : std::uint8_t {
    Between,   // before an answer, or after one
    Rip,       // inside the RIPscrip answer
    Escape,    // after an ESC
    Sequence,  // inside ESC "[" ...: the report, or another sequence
  };
  bool askedRip = false;
  bool askedAnsi = false;
  At at = At::Between;
  bool anyByte = false;        // a byte has come since the queries
  bool rip = false;            // the RIPscrip answer has begun
  bool report = false;         // a whole cursor-position report has come
  bool reportSoFar = false;    // the sequence under way can still be a report
  std::size_t length = 0;      // bytes of the sequence under way
  std::int64_t lastByteMs = 0;

  At After() const { return rip ? At::Rip : At::Between; }
  bool InSequence() const { return at == At::Escape || at == At::Sequence; }

  // One byte from the line.
  void Take(std::uint8_t b) {
    const bool first = !anyByte;
    anyByte = true;
    switch (at) {
      case At::Between:
      case At::Rip:
        if (b == kEsc) {
          at = At::Escape;
          reportSoFar = true;
        } else if (b == 'R' && first && askedRip) {
          rip = true;  // the first byte: the RIPscrip answer
          at = At::Rip;
        }
        // Otherwise the rest of the RIPscrip answer, or a key typed before
        // an answer: read and dropped.
        return;
      case At::Escape:
        if (b == '[') {
          at = At::Sequence;
          length = 2;
          return;
        }
        at = After();  // ESC and no sequence: no report
        if (b == kEsc) Take(b);
        return;
      case At::Sequence:
        if (b >= 0x40 && b <= 0x7E) {  // the final byte: a report, or another sequence
          report = b == 'R' && reportSoFar;
          at = After();
        } else if (b >= 0x20 && b <= 0x3F && ++length <= kMaxReport) {
          if ((b < '0' || b > '9') && b != ';') reportSoFar = false;
        } else {  // broken off, or too long for a report
          at = After();
          if (b == kEsc) Take(b);
        }
        return;
    }
  }

  // When the next byte must have come: a sequence under way, and the
  // RIPscrip answer alone, end after a second of silence; the RIPscrip answer
  // is followed by the report within the first wait or that second.
  std::int64_t Deadline(std::int64_t firstDeadline) const {
    const std::int64_t silence = lastByteMs + kSilenceMs;
    if (InSequence()) return silence;
    if (rip) return askedAnsi ? std::max(firstDeadline, silence) : silence;
    return firstDeadline;
  }

  // The ANSI answer: a whole report, or one that silence cut off.
  bool Ansi() const { return report || (InSequence() && reportSoFar); }
};

// The line's next byte before `deadline` (monotonic milliseconds), or -1.
// Carrier loss ends the run at once, without a message.
int NextByte(std::int64_t deadline) {
  for (;;) {
    if (!CarrierDetect()) platform::EndProgram(0);
    if (ByteWaiting()) return ReceiveByte();
    const std::int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0) return -1;
    int ms = static_cast<int>(std::min<std::int64_t>(left, 60000));
    const int carrierCheck = platform::LineCarrierCheckMs();
    if (carrierCheck >= 0) ms = std::min(ms, carrierCheck);
    platform::WaitLineReadable(ms);
  }
}

TerminalAnswers Ask(bool rip, bool ansi) {
  // Keys typed before the queries are not an answer: those that have arrived
  // by then are thrown away (a caller who keeps sending is not waited out).
  for (std::size_t left = BytesArrived(); left > 0 && CarrierDetect() && ByteWaiting(); --left) ReceiveByte();
  ForgetCallerKeys();
  if (rip) SendText(kRipQuery);
  if (ansi) SendText(kAnsiQuery);

  Answers answers;
  answers.askedRip = rip;
  answers.askedAnsi = ansi;
  const std::int64_t firstDeadline =
      platform::MonotonicMs() + (DoorSession.BaudRate < kSlowRate ? kSlowFirstWaitMs : kFirstWaitMs);
  std::size_t late = 0;  // bytes read after the first wait
  while (!answers.report) {
    const int b = NextByte(answers.Deadline(firstDeadline));
    if (b < 0) break;
    // An answer is a few bytes: a caller who keeps sending after the first
    // wait does not hold the detection open.
    if (platform::MonotonicMs() > firstDeadline && ++late > kMaxAnswerRest) break;
    answers.lastByteMs = platform::MonotonicMs();
    answers.Take(static_cast<std::uint8_t>(b));
  }
  return TerminalAnswers{answers.rip, ansi && answers.Ansi()};
}

}  // namespace

TerminalAnswers DetectTerminal() {
  if (!CallerIsRemote()) return TerminalAnswers{false, true};
  return Ask(true, true);
}

bool DetectAnsi() {
  if (!CallerIsRemote()) return true;
  return Ask(false, true).ansi;
}

bool DetectRip() {
  if (!CallerIsRemote()) return false;
  return Ask(true, false).rip;
}

}  // namespace door::io
