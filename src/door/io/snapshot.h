// A snapshot of the local screen, taken before the screen is given to
// something else (a chat, the sysop's shell) and painted back after it: every
// cell of the 80 x 25 screen, the cursor in the output window and the colours
// the door was writing in.
#pragma once

#include <string>

#include "platform/color.h"
#include "platform/screen.h"

namespace door::io {

struct ScreenSnapshot {
  platform::Cell cells[platform::kScreenRows][platform::kScreenCols];
  int col = 1, row = 1;  // the cursor, in the output window
  platform::Color fore = platform::Color::LightGray, back = platform::Color::Black;

  // The cell at a column and row of the whole screen, from 1.
  const platform::Cell& At(int col, int row) const;
  // The characters of a row from one column to another.
  std::string Characters(int row, int fromCol, int toCol) const;

  bool operator==(const ScreenSnapshot&) const = default;
};

ScreenSnapshot TakeSnapshot();

// The local screen's cells and cursor as the snapshot holds them; the
// caller's screen is not touched.
void RestoreLocalScreen(const ScreenSnapshot& snapshot);

// Rows 1-23 of the snapshot sent again on both screens, in their colours
// (with ANSI on); the last two cells of row 23 are never written, so the
// screen never scrolls.
void ResendScreen(const ScreenSnapshot& snapshot);

// Both screens painted back as the snapshot shows them: cleared in its
// colours, rows 1-23 sent again, the colours and the cursor where they were.
void Repaint(const ScreenSnapshot& snapshot);

}  // namespace door::io
