/*
 * Holds the global Screen record and the console operations that change it. ConsoleWrite places
 * glyphs through CellAt, counts bells, and moves the cursor inside the window, wrapping and
 * scrolling through LineFeed and ScrollWindowUp. The window and the cursor are stored as absolute
 * positions, and GotoWindowXY, WindowX and WindowY convert to and from window-relative ones.
 * Nothing here draws; the record is only read later by whoever shows it.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/testing.h"

namespace platform {

ScreenRecord Screen;

namespace {

// Target of writes outside the screen; it is blanked on each such access, so a read never sees an
// earlier stray write.
Cell scratch;

const bool registered = OnReset(ResetScreen);

bool InWindow(int col, int row) {
  return col >= Screen.left && col <= Screen.right && row >= Screen.top && row <= Screen.bottom;
}

void LineFeed() {
  // On the window's bottom row the cursor stays put and the window's contents move up one line
  // instead.
  if (Screen.row >= Screen.bottom)
    ScrollWindowUp();
  else
    ++Screen.row;
}

}  // namespace

Cell& CellAt(int col, int row) {
  if (col < 1 || col > kScreenCols || row < 1 || row > kScreenRows) {
    scratch = Cell{};
    return scratch;
  }
  return Screen.cells[row - 1][col - 1];
}

void ConsoleWrite(std::uint8_t byte) {
  switch (byte) {
    case 13:
      // CR goes to the window's left edge, not to column 1.
      Screen.col = Screen.left;
      return;
    case 10:
      LineFeed();
      return;
    case 7:
      ++Screen.bells;
      return;
    case 8:
      if (Screen.col > Screen.left) --Screen.col;
      return;
    default:
      CellAt(Screen.col, Screen.row) = Cell{byte, Screen.attr};
      // Example: with the window's right edge at 80 and the cursor in column 80, the write moves
      // col to 81. That is past 80, so the cursor returns to the left edge and a line feed
      // follows, which scrolls if the cursor is on the bottom row.
      if (++Screen.col > Screen.right) {
        Screen.col = Screen.left;
        LineFeed();
      }
  }
}

void ConsoleWrite(std::string_view text) {
  for (char c : text) ConsoleWrite(static_cast<std::uint8_t>(c));
}

void SetWindow(int left, int top, int right, int bottom) {
  // A rectangle off the screen or inside out is ignored, and the window and cursor stay as they
  // were.
  if (left < 1 || top < 1 || right > kScreenCols || bottom > kScreenRows || left > right || top > bottom) return;
  Screen.left = left;
  Screen.top = top;
  Screen.right = right;
  Screen.bottom = bottom;
  Screen.col = left;
  Screen.row = top;
}

void ClearWindow() {
  for (int r = Screen.top; r <= Screen.bottom; ++r)
    for (int c = Screen.left; c <= Screen.right; ++c) CellAt(c, r) = Cell{' ', Screen.attr};
  Screen.col = Screen.left;
  Screen.row = Screen.top;
}

void ClearToEndOfLine() {
  for (int c = Screen.col; c <= Screen.right; ++c) CellAt(c, Screen.row) = Cell{' ', Screen.attr};
}

void GotoWindowXY(int col, int row) {
  // Example: with the window's left edge at 10 and its top at 5, GotoWindowXY(1, 1) gives the
  // absolute position (10, 5).
  const int c = Screen.left + col - 1;
  const int r = Screen.top + row - 1;
  if (col < 1 || row < 1 || !InWindow(c, r)) return;
  Screen.col = c;
  Screen.row = r;
}

int WindowX() { return Screen.col - Screen.left + 1; }

int WindowY() { return Screen.row - Screen.top + 1; }

void ScrollWindowUp() {
  // Rows are copied top down, so each source row is read before it is overwritten; the freed
  // bottom row is then blanked in the current attribute.
  for (int r = Screen.top; r < Screen.bottom; ++r)
    for (int c = Screen.left; c <= Screen.right; ++c) CellAt(c, r) = CellAt(c, r + 1);
  for (int c = Screen.left; c <= Screen.right; ++c) CellAt(c, Screen.bottom) = Cell{' ', Screen.attr};
}

std::string RowText(int row) {
  std::string text;
  for (int c = 1; c <= kScreenCols; ++c) text += static_cast<char>(CellAt(c, row).ch);
  return text;
}

void ResetScreen() { Screen = ScreenRecord{}; }

}  // namespace platform
