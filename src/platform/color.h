// The sixteen colours of the PC text screen by name, the attribute byte they
// make, and the one table that turns a PC colour into ANSI's colour number.
// Every text the door writes names its colours here; the local screen keeps
// them as attribute bytes, the caller's terminal and the sysop's get them as
// ANSI sequences.
#pragma once

#include <cstdint>

namespace platform {

enum class Color : std::uint8_t {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

// As a background, colours 8-15 are their dark twins (0-7) blinking: the top
// bit of the attribute is the blink bit. Blinking(Color::Red) behind a text
// is blinking red.
constexpr Color Blinking(Color back) { return static_cast<Color>(static_cast<std::uint8_t>(back) | 8); }

// The attribute byte of a foreground on a background, and back.
constexpr std::uint8_t Attribute(Color fore, Color back) {
  return static_cast<std::uint8_t>(static_cast<int>(fore) + 16 * static_cast<int>(back));
}
constexpr Color ForegroundOf(std::uint8_t attr) { return static_cast<Color>(attr & 15); }
constexpr Color BackgroundOf(std::uint8_t attr) { return static_cast<Color>(attr >> 4); }

// ANSI numbers the eight dark colours in its own order (red where the PC has
// blue): the number n of SGR 30+n and 40+n for PC colour `pc` (its low three
// bits). The two orders differ by one exchange, so the same table turns
// ANSI's number back into the PC colour.
constexpr int AnsiColorNumber(int pc) {
  constexpr int kAnsiNumber[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiNumber[pc & 7];
}
constexpr int AnsiColorNumber(Color color) { return AnsiColorNumber(static_cast<int>(color)); }

}  // namespace platform
