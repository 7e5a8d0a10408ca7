// Brings a terminal from one picture of the local screen to another, drawing
// only the cells that changed, in UTF-8 with SGR colours, and placing the
// cursor. Pure: the caller writes the bytes.
#pragma once

#include <string>

#include "platform/screen.h"

namespace platform {

struct TerminalPicture {
  Cell cells[kScreenRows][kScreenCols];
  int col = 0, row = 0;  // terminal cursor, 0 = unknown
  int attr = -1;         // terminal SGR state as a PC attribute, -1 = unknown
  bool cursorVisible = true;
  bool valid = false;    // false: the terminal's contents are unknown, repaint all
};

// Appends to out the bytes that turn `shown` into `screen`, and updates `shown`.
void RenderChanges(TerminalPicture& shown, const ScreenRecord& screen, std::string& out);

// SGR sequence for a PC attribute on a UTF-8 terminal.
std::string TerminalSgr(std::uint8_t attr);

}  // namespace platform
