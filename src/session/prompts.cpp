#include "session/prompts.h"

#include <cstdlib>

#include "door/io/keys.h"
#include "door/io/output.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "session/state.h"
#include "support/text.h"

namespace session {

using platform::Color;

namespace {

char UpperKey(std::uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
}

// The keys that had arrived when it began, and no more: a caller who keeps
// sending reaches the prompt with the keys sent after it.
void DiscardWaitingKeys() {
  for (std::size_t left = door::io::KeysArrived(); left > 0 && door::io::KeyWaiting(); --left) door::io::ReadKey();
}

}  // namespace

void PlaceCursor(int col, int row) {
  if (!SessionState.RipDetected) {
    door::io::GotoXY(col, row);
    return;
  }
  // A RIPscrip terminal takes ANSI positioning as text, whatever AnsiOn says.
  door::io::SendText("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

void ApplyColor(Color fore, Color back) {
  if (!SessionState.RipDetected) {
    door::io::SetColor(fore, back);
    return;
  }
  door::io::SendText(RipColorSequence(fore, back));
}

std::string RipColorSequence(Color fore, Color back) {
  // A background above 7 blinks instead of resetting: "5;" stands where "0;" would.
  std::string seq = "\x1b[";
  seq += static_cast<int>(back) > 7 ? "5;" : "0;";
  seq += static_cast<int>(fore) > 7 ? "1;" : "2;";
  seq += std::to_string(30 + platform::AnsiColorNumber(fore));
  seq += ";";
  seq += std::to_string(40 + platform::AnsiColorNumber(back));
  seq += "m";
  return seq;
}

door::io::Key FreshKey() {
  DiscardWaitingKeys();
  door::io::Key key = door::io::ReadKey();
  key.ch = static_cast<std::uint8_t>(UpperKey(key.ch));
  return key;
}

void PrintAt(int col, int row, Color fore, Color back, std::string_view text) {
  const std::string copy(text);  // the text may live in a buffer the output reuses
  PlaceCursor(col, row);
  ApplyColor(fore, back);
  door::io::SendText(copy);
}

bool AskYesNo(std::string_view prompt, int col, int row, Color textColor, Color keyColor, Color back) {
  ApplyColor(textColor, back);
  PlaceCursor(col, row);
  door::io::SendText(std::string(prompt) + " [");
  ApplyColor(keyColor, back);
  door::io::SendText("Y");
  ApplyColor(textColor, back);
  door::io::SendText("]es / [");
  ApplyColor(keyColor, back);
  door::io::SendText("N");
  ApplyColor(textColor, back);
  door::io::SendText("]o   ");
  char key;
  do {
    key = static_cast<char>(FreshKey().ch);
  } while (key != 'Y' && key != 'N');
  return key == 'Y';
}

char AskMore() {
  const Color fore = door::io::GetForeground();
  const Color back = door::io::GetBackground();
  ApplyColor(Color::Yellow, Color::Black);
  door::io::SendText("[");
  ApplyColor(Color::White, Color::Black);
  door::io::SendText("C");
  ApplyColor(Color::Yellow, Color::Black);
  door::io::SendText("]ontinue, [");
  ApplyColor(Color::White, Color::Black);
  door::io::SendText("S");
  ApplyColor(Color::Yellow, Color::Black);
  door::io::SendText("]top, [");
  ApplyColor(Color::White, Color::Black);
  door::io::SendText("N");
  ApplyColor(Color::Yellow, Color::Black);
  door::io::SendText("]onstop");
  ApplyColor(fore, back);
  char key;
  do {
    key = static_cast<char>(FreshKey().ch);
  } while (key != '\r' && key != 'C' && key != 'N' && key != 'S');
  if (key == '\r') key = 'C';
  door::io::SendLine("");
  return key;
}

void PauseMs(unsigned ms) { platform::Sleep(ms); }

void PauseOrKey(int ms) {
  DiscardWaitingKeys();
  if (ms < 1) return;
  // Block until a key may be waiting or the time is up; the key that ends the
  // wait stays for the next reader.
  const std::int64_t deadline = platform::MonotonicMs() + ms;
  for (;;) {
    if (door::io::KeyWaiting()) return;
    const std::int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0) return;
    platform::WaitForInput(static_cast<int>(left));
  }
}

std::string Centered(std::string_view text) { return support::FitCenter(text, 79, ' '); }

std::string CommaNumber(std::int32_t n) {
  const bool negative = n < 0;
  // Widen first: the most negative number has no positive 32-bit twin.
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(n)));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string OrdinalSuffix(int day) {
  // The English rule on the last two digits; it gives the table's answers for
  // the days of a month and a sensible one for any other number.
  const long long n = std::llabs(static_cast<long long>(day));
  const int lastTwo = static_cast<int>(n % 100);
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (lastTwo % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace session
