// The local screen: 80 x 25 cells of a CP437 character and a PC attribute,
// with a cursor, a current attribute and an output window, behaving as the PC
// text console did (writing past the window's right edge wraps, a line feed on
// its bottom row scrolls the window). It is plain data: the sysop's terminal
// shows it (see terminal.h), tests read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

struct ScreenRecord {
  Cell cells[kScreenRows][kScreenCols];
  int left = 1, top = 1, right = kScreenCols, bottom = kScreenRows;  // window, absolute
  int col = 1, row = 1;                                              // cursor, absolute
  std::uint8_t attr = 7;                                             // current attribute
  bool cursorVisible = true;
  unsigned bells = 0;  // BEL characters written and not yet sounded
};

extern ScreenRecord Screen;

// Bounds-checked access to a cell by absolute column and row, from 1.
// Positions outside the screen give a scratch cell that is never shown.
Cell& CellAt(int col, int row);

// Writes one byte at the cursor as the console does: CR to the window's left
// edge, LF one row down (scrolling at the bottom), BEL rings, BS moves one
// column left within the window, every other byte is shown as its glyph in
// the current attribute and the cursor advances (wrapping at the right edge).
void ConsoleWrite(std::uint8_t byte);
void ConsoleWrite(std::string_view text);

// Console window operations; positions are relative to the window.
void SetWindow(int left, int top, int right, int bottom);  // cursor to its top left
void ClearWindow();                                         // blanks in the current attribute
void ClearToEndOfLine();
void GotoWindowXY(int col, int row);  // ignored when outside the window
int WindowX();
int WindowY();
void ScrollWindowUp();

// The text of one row (characters only), for tests and diagnostics.
std::string RowText(int row);

void ResetScreen();

}  // namespace platform
