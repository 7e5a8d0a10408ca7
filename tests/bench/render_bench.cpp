// Bytes the sysop's terminal receives: the first picture of a Keno board
// screen drawn whole, then single keystrokes that change one cell or a few,
// each rendered as a difference; and the time one unchanged frame costs.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/render.h"
#include "platform/screen.h"

using platform::Cell;
using platform::Screen;

namespace {

void Put(int col, int row, const char* text, std::uint8_t attr) {
  for (; *text != '\0'; ++text, ++col) platform::CellAt(col, row) = Cell{static_cast<std::uint8_t>(*text), attr};
}

void PutByte(int col, int row, std::uint8_t ch, std::uint8_t attr) { platform::CellAt(col, row) = Cell{ch, attr}; }

// The board screen: frame, grid and numbers on the left, panel on the right,
// status line on rows 24-25.
void DrawBoard() {
  for (int c = 1; c <= 45; ++c) PutByte(c, 1, c == 1 || c == 45 ? 0xDB : 0xDF, 0x3B);
  for (int c = 1; c <= 45; ++c) PutByte(c, 23, 0xDF, 0x3B);
  for (int r = 2; r <= 22; ++r) {
    PutByte(1, r, 0xDB, 0x3B);
    PutByte(2, r, 0xDE, 0x3B);
    PutByte(44, r, 0xDD, 0x3B);
    PutByte(45, r, 0xDB, 0x3B);
    for (int c = 3; c <= 43; ++c) {
      const bool post = (c - 3) % 5 == 0;
      if (r % 2 == 0)
        PutByte(c, r, post ? 0xFA : 0xC4, post ? 0x04 : 0x08);
      else
        PutByte(c, r, post ? 0xB3 : ' ', post ? 0x08 : 0x09);
    }
    PutByte(47, r, 0xDE, 0x03);
    PutByte(80, r, 0xDE, 0x30);
  }
  for (int n = 1; n <= 80; ++n) {
    char field[3];
    std::snprintf(field, sizeof field, "%2d", n);
    Put(5 + 5 * ((n - 1) % 8), 3 + 2 * ((n - 1) / 8), field, 0x09);
  }
  Put(49, 1, "+------Q-O-R----K-e-n-o------+", 0x04);
  Put(49, 3, "Game Number:", 0x0B);
  Put(58, 3, " 3", 0x30);
  Put(62, 3, "Play Day:", 0x0B);
  Put(74, 3, " 7th", 0x30);
  Put(50, 6, "      $1,250", 0x1F);
  Put(66, 6, "     $5     ", 0x1F);
  for (int r = 9; r <= 14; ++r) Put(49, r, "                             ", 0x1F);
  Put(49, 9, "  Pick your spots with the   ", 0x1F);
  Put(49, 11, "  keypad: 8 4 6 2 and Enter ", 0x1F);
  Put(49, 23, "+--(c)-1994-QOR-Software----+", 0x04);
  for (int c = 1; c <= 80; ++c) {
    PutByte(c, 24, ' ', 0x70);
    PutByte(c, 25, ' ', 0x70);
  }
  Put(2, 24, "Some Caller", 0x70);
  Put(34, 24, "QOR Keno v1.0", 0x70);
  Put(66, 24, "Time On  :   5", 0x70);
  Put(2, 25, "Security Level: 10", 0x70);
  Put(33, 25, "[HOME] For Help", 0x70);
  Put(52, 25, "(LOCAL)", 0x70);
  Put(66, 25, "Time Left : 55", 0x70);
  Screen.col = 1;
  Screen.row = 23;
}

std::size_t Frame(platform::TerminalPicture& shown) {
  std::string out;
  platform::RenderChanges(shown, Screen, out);
  return out.size();
}

}  // namespace

int main() {
  platform::ResetScreen();
  DrawBoard();
  platform::TerminalPicture shown;
  std::printf("first picture, drawn whole:                 %5zu bytes\n", Frame(shown));

  // A keystroke that changes one cell: a board number's first digit gets the
  // picked colour, the cursor back at the prompt.
  PutByte(25, 9, '1', 0x0F);
  std::printf("one cell changed elsewhere, cursor back:    %5zu bytes\n", Frame(shown));

  // A typed character at the cursor, in the colour the terminal already has.
  Screen.col = 10;
  Screen.row = 22;
  Frame(shown);
  PutByte(10, 22, 'a', 0x08);
  Screen.col = 11;
  Frame(shown);
  PutByte(11, 22, 'b', 0x08);
  Screen.col = 12;
  std::printf("one character typed at the cursor:          %5zu bytes\n", Frame(shown));

  // The selection cursor moves from one number to the next: two 2-cell fields
  // change colour.
  Put(5, 3, " 1", 0x09);
  Put(10, 3, " 2", 0x7F);
  std::printf("selection cursor moved (4 cells):           %5zu bytes\n", Frame(shown));

  // The status line's minutes refresh.
  Put(66, 24, "Time On  :   6", 0x70);
  Put(66, 25, "Time Left : 54", 0x70);
  std::printf("status line minute refresh:                 %5zu bytes\n", Frame(shown));

  // The cost of looking: frames with nothing changed.
  constexpr int kFrames = 20000;
  const auto start = std::chrono::steady_clock::now();
  std::size_t total = 0;
  for (int i = 0; i < kFrames; ++i) total += Frame(shown);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("unchanged frame: %zu bytes, %.2f us each\n", total / kFrames, static_cast<double>(ns) / kFrames / 1000.0);
  return 0;
}
