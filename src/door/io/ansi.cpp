// The local ANSI interpreter. A byte parser (four states, one switch), then
// one case per final byte that acts on the local screen. Every position is
// relative to the console window (rows 1-23 while the door runs); a move to a
// position outside the window is not applied.
#include "door/io/ansi.h"

#include <cstdint>
#include <string>

#include "platform/color.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace door::io {

namespace {

constexpr std::uint8_t kEsc = 27;

// The room for a control sequence, ESC "[" included. A sequence whose
// parameters do not fit is dropped whole instead of being cut short.
constexpr std::size_t kMaxSequence = 255;
constexpr std::size_t kMaxParams = kMaxSequence - 2;

enum class State {
  Ground,     // plain text
  Escape,     // after ESC
  CsiEntry,   // after ESC "["
  CsiParam,   // collecting digits and ";"
  CsiIgnore,  // a sequence too long to keep: swallowed up to its final byte
};

struct AnsiStateRecord {
  State state = State::Ground;
  std::string params;  // digits and ";" of the sequence being collected
  int savedCol = 1;    // ESC "[s" / ESC "[u"
  int savedRow = 1;
};

AnsiStateRecord Ansi;

const bool registered = platform::OnReset([] { Ansi = AnsiStateRecord{}; });

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

bool IsParamByte(std::uint8_t byte) { return IsDigit(byte) || byte == ';'; }

// A parameter: the leading digits of the text, and what follows them.
struct ParsedNumber {
  std::uint16_t value;
  std::string_view rest;
};

ParsedNumber ParseNumber(std::string_view text) {
  // Saturates at 65535, a value no move or colour accepts, rather than
  // wrapping round to one that some move would.
  std::uint32_t value = 0;
  std::size_t i = 0;
  while (i < text.size() && IsDigit(static_cast<std::uint8_t>(text[i]))) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (value > 0xFFFF) value = 0xFFFF;
    ++i;
  }
  return {static_cast<std::uint16_t>(value), text.substr(i)};
}

// Moves by a relative amount; the target must lie inside the window.
void MoveBy(int dCol, int dRow) {
  platform::GotoWindowXY(platform::WindowX() + dCol, platform::WindowY() + dRow);
}

void SelectGraphicRendition(std::uint16_t n) {
  std::uint8_t& attr = platform::Screen.attr;
  if (n == 0)
    attr = platform::Attribute(platform::Color::LightGray, platform::Color::Black);
  else if (n == 1)
    attr |= 0x08;
  else if (n == 5)
    attr |= 0x80;
  else if (n >= 30 && n <= 37)
    attr = static_cast<std::uint8_t>((attr & ~0x07) | platform::AnsiColorNumber(n - 30));
  else if (n >= 40 && n <= 47)
    attr = static_cast<std::uint8_t>((attr & ~0x70) | (platform::AnsiColorNumber(n - 40) << 4));
  // Anything else (underline, reverse, 38/48 forms...) is not produced by the door.
}

// A control sequence, ended by `final`. One that ended right after ESC "["
// has no parameters: then a cursor move is by one, H and F go home, and only
// these forms save and restore the cursor and erase to the end of the line.
void ActOnSequence(std::string_view params, std::uint8_t final) {
  const bool none = params.empty();
  const ParsedNumber first = ParseNumber(params);
  const int n = none ? 1 : first.value;
  switch (final) {
    case 's':  // save cursor
      if (!none) break;
      Ansi.savedCol = platform::WindowX();
      Ansi.savedRow = platform::WindowY();
      break;
    case 'u':  // restore cursor
      if (none) platform::GotoWindowXY(Ansi.savedCol, Ansi.savedRow);
      break;
    case 'K':  // erase to end of line
      if (none) platform::ClearToEndOfLine();
      break;
    case 'A':  // cursor up n
      MoveBy(0, -n);
      break;
    case 'B':  // cursor down n
      MoveBy(0, n);
      break;
    case 'C':  // cursor forward n
      MoveBy(n, 0);
      break;
    case 'D':  // cursor back n
      MoveBy(-n, 0);
      break;
    case 'H':  // cursor position: row;col, row alone for column 1, nothing for home
    case 'F': {
      if (none) {
        platform::GotoWindowXY(1, 1);
        break;
      }
      if (first.rest.empty() || first.rest[0] != ';') {
        platform::GotoWindowXY(1, n);
        break;
      }
      const std::string_view afterSemicolon = first.rest.substr(1);
      // "row;" with no column is not a position.
      if (!afterSemicolon.empty() && IsDigit(static_cast<std::uint8_t>(afterSemicolon[0])))
        platform::GotoWindowXY(ParseNumber(afterSemicolon).value, n);
      break;
    }
    case 'J':  // erase in display: only the whole screen (2) is known
      if (!none && first.value == 2) platform::ClearWindow();
      break;
    case 'm': {  // select graphic rendition, each parameter in turn; ESC "[m" is not a reset
      if (none) break;
      std::string_view rest = params;
      for (;;) {
        const ParsedNumber p = ParseNumber(rest);
        SelectGraphicRendition(p.value);
        if (p.rest.empty()) break;
        rest = p.rest.substr(1);  // the ";" between two parameters
      }
      break;
    }
    default:
      // Unknown final byte (device status report "n", modes "h"/"l", a first
      // parameter character of ";" or "?", an ESC or a control character
      // cutting the sequence short...): the whole sequence is dropped and
      // nothing changes on the screen.
      break;
  }
}

// Destructive backspace, never past the window's left edge.
void EraseBack() {
  if (platform::WindowX() == 1) return;
  platform::ConsoleWrite(8);
  platform::ConsoleWrite(' ');
  platform::ConsoleWrite(8);
}

// Blanks up to the next tab stop (columns 9, 17, 25, ...), at least one.
void Tab() {
  const int col = platform::WindowX();
  const int next = ((col - 1) / 8 + 1) * 8 + 1;
  for (int i = col; i < next; ++i) platform::ConsoleWrite(' ');
}

void PlainByte(std::uint8_t byte) {
  switch (byte) {
    case 0:
      break;
    case kEsc:
      Ansi.state = State::Escape;
      break;
    case 8:
    case 127:
      EraseBack();
      break;
    case 9:
      Tab();
      break;
    case 12:  // form feed: clear the window
      platform::ClearWindow();
      break;
    default:  // the console handles CR, LF and BEL and shows every other glyph
      platform::ConsoleWrite(byte);
      break;
  }
}

// One byte through the parser.
void LocalAnsiChar(std::uint8_t byte) {
  switch (Ansi.state) {
    case State::Ground:
      PlainByte(byte);
      break;

    case State::Escape:
      if (byte == '[') {
        Ansi.state = State::CsiEntry;
        break;
      }
      // Not a control sequence: the ESC is shown as a character. A second
      // ESC may itself start a sequence; anything else is shown as it is.
      platform::ConsoleWrite(kEsc);
      if (byte != kEsc) {
        platform::ConsoleWrite(byte);
        Ansi.state = State::Ground;
      }
      break;

    case State::CsiEntry:
      if (IsDigit(byte)) {
        Ansi.params.assign(1, static_cast<char>(byte));
        Ansi.state = State::CsiParam;
        break;
      }
      ActOnSequence("", byte);
      Ansi.state = State::Ground;
      break;

    case State::CsiParam:
      if (IsParamByte(byte)) {
        if (Ansi.params.size() < kMaxParams) {
          Ansi.params += static_cast<char>(byte);
        } else {
          // Too long to be anything the door sends: drop it.
          Ansi.params.clear();
          Ansi.state = State::CsiIgnore;
        }
        break;
      }
      ActOnSequence(Ansi.params, byte);
      Ansi.params.clear();
      Ansi.state = State::Ground;
      break;

    case State::CsiIgnore:
      if (!IsParamByte(byte)) Ansi.state = State::Ground;  // its final byte ends it
      break;
  }
}

}  // namespace

void ShowLocal(std::string_view text) {
  for (char c : text) LocalAnsiChar(static_cast<std::uint8_t>(c));
}

}  // namespace door::io
