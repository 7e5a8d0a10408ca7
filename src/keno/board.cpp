#include "keno/board.h"

#include "door/io/output.h"
#include "session/prompts.h"

namespace keno {

void DrawBoardScreen() {
  // PLACEHOLDER: the real one draws the game screen: the 80-number board,
  // the money and status panel and the message area.
  session::ApplyColor(15, 0);
  door::io::ClearScreen();
}

void ClearMessages() {
  // PLACEHOLDER: the real one blanks the message area of the game screen.
}

}  // namespace keno
