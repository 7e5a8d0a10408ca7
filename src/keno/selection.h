// Spot selection: the caller moves a cursor over the board with 8, 4, 6, 2 and
// marks eight spots, or lets the computer pick.
#pragma once

namespace keno {

// How a selection ended: eight spots marked (by the caller or the computer),
// or the caller quit the day.
enum class SelectionEnd { Marked, Quit };

SelectionEnd SelectSpots();
void MoveCursor(int oldN, int newN);
void ComputerPick();

}  // namespace keno
