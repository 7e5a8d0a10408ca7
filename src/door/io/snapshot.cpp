/*
 * Copies the local 80 x 25 screen's cells, the cursor in the output window and the door's current
 * colours into a snapshot, and puts them back later. RestoreLocalScreen writes the cells and
 * cursor straight back to the local screen only, while Repaint goes through SendText so both
 * screens are redrawn.
 */
#include "door/io/snapshot.h"

#include <cstdint>
#include <string_view>

#include "door/io/door_session.h"
#include "door/io/output.h"

namespace door::io {

// Column and row count from 1, so At(1, 1) is cells[0][0].
const platform::Cell& ScreenSnapshot::At(int col, int row) const { return cells[row - 1][col - 1]; }

std::string ScreenSnapshot::Characters(int row, int fromCol, int toCol) const {
  std::string text;
  for (int col = fromCol; col <= toCol; ++col) text += static_cast<char>(At(col, row).ch);
  return text;
}

ScreenSnapshot TakeSnapshot() {
  ScreenSnapshot snapshot;
  for (int row = 1; row <= platform::kScreenRows; ++row)
    for (int col = 1; col <= platform::kScreenCols; ++col) snapshot.cells[row - 1][col - 1] = platform::CellAt(col, row);
  snapshot.col = platform::WindowX();
  snapshot.row = platform::WindowY();
  snapshot.fore = GetForeground();
  snapshot.back = GetBackground();
  return snapshot;
}

void RestoreLocalScreen(const ScreenSnapshot& snapshot) {
  for (int row = 1; row <= platform::kScreenRows; ++row)
    for (int col = 1; col <= platform::kScreenCols; ++col) platform::CellAt(col, row) = snapshot.At(col, row);
  platform::GotoWindowXY(snapshot.col, snapshot.row);
}

void ResendScreen(const ScreenSnapshot& snapshot) {
  // A colour sequence goes out only when a cell's attribute differs from the previous cell's; the
  // first comparison is against 0.
  std::uint8_t lastAttr = 0;
  for (int row = 1; row <= 23; ++row) {
    const int lastCol = row == 23 ? 78 : 80;
    for (int col = 1; col <= lastCol; ++col) {
      const platform::Cell& cell = snapshot.At(col, row);
      if (DoorSession.AnsiOn == 1 && cell.attr != lastAttr) {
        lastAttr = cell.attr;
        SendText(AnsiColorSequence(cell.attr));
      }
      const auto ch = static_cast<char>(cell.ch);
      SendText(std::string_view(&ch, 1));
    }
  }
}

void Repaint(const ScreenSnapshot& snapshot) {
  SetColor(snapshot.fore, snapshot.back);
  ClearScreen();
  ResendScreen(snapshot);
  // ResendScreen leaves the last sent cell's colour in effect, so the snapshot's colours are set
  // again before the cursor is placed.
  SetColor(snapshot.fore, snapshot.back);
  SendText(" \b");
  GotoXY(snapshot.col, snapshot.row);
}

}  // namespace door::io
