// The game screen: the fixed template with the board and the panel, and the
// operations that change single cells, the status fields and the messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/color.h"

namespace keno {

struct CellPos {
  int col, row;
};

void DrawBoardScreen();
void RedrawGameScreen();
void ShowMoney();
// The money field showing an amount other than the caller's money now.
void ShowMoney(std::int32_t money);
void ShowStatusFields();
CellPos CellPosition(int n);
void ShowPicks();
void ClearBoardMarks();
void ClearMessages();
// Writes board number n at its cell in the given colours.
void WriteCell(int n, platform::Color fore, platform::Color back);

// The bytes that paint the fixed part of the screen on a cleared screen.
const std::string& BoardTemplate();

}  // namespace keno
