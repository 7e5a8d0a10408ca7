// Spot selection: the caller moves a cursor over the board with 8, 4, 6, 2 and
// marks eight spots, or lets the computer pick.
#pragma once

namespace keno {

void SelectSpots();
void MoveCursor(int oldN, int newN);
void ComputerPick();

}  // namespace keno
