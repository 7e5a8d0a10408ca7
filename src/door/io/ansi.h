// The local ANSI interpreter: draws what the door sends on the local screen,
// inside the output window (rows 1-23). It understands the sequences the door
// itself produces: cursor position and moves, clear screen, clear to end of
// line, save and restore cursor, colours.
#pragma once

#include <string_view>

namespace door::io {

// Draws the bytes on the local screen as the caller's terminal draws them.
void ShowLocal(std::string_view text);

}  // namespace door::io
