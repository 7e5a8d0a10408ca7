// The sysop's status line on rows 24-25 of the local screen: the caller's
// data, or the list of sysop keys. Never sent to the caller.
#pragma once

namespace door::io {

void DrawStatusLine(bool clear);
void HideCursor();
void ShowCursor();

}  // namespace door::io
