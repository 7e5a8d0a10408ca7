// Brings a terminal from the picture it shows to the local screen, drawing
// only the cells that changed, in UTF-8 with SGR colours, and placing and
// showing or hiding the cursor. Pure: the caller writes the bytes.
//
// The cursor is moved by the cheapest of CUP, the relative moves, CR, or
// writing again the few unchanged cells up to the next change. Writing column
// 80 leaves the cursor unknown (terminals defer the wrap there), so the next
// move is absolute.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

struct TerminalPicture {
  Cell cells[kScreenRows][kScreenCols];
  int col = 0, row = 0;  // terminal cursor, from 1; 0 = unknown
  int attr = -1;         // terminal SGR state as a PC attribute, -1 = unknown
  bool cursorVisible = true;
  bool valid = false;    // false: the terminal's contents are unknown, repaint all
};

// Appends to out the bytes that turn `shown` into `screen`, and updates `shown`.
// Bells are not its business (see PresentScreen).
void RenderChanges(TerminalPicture& shown, const ScreenRecord& screen, std::string& out);

// The whole SGR sequence for a PC attribute: bright foregrounds are the
// terminal's bright colours 90-97 (not bold), blink is 5, backgrounds 40-47.
std::string TerminalSgr(std::uint8_t attr);

}  // namespace platform
