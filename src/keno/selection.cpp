#include "keno/selection.h"

#include "keno/board.h"
#include "keno/draw.h"
#include "keno/events.h"
#include "keno/round.h"
#include "platform/color.h"
#include "session/prompts.h"
#include "session/pager.h"

namespace keno {

using platform::Blinking;
using platform::Color;

namespace {

// Cell colours of the selection.
constexpr Color kCursorFore = Color::White, kCursorBack = Color::LightGray;
constexpr Color kMarkedFore = Color::White, kMarkedBack = Blinking(Color::Cyan);  // just marked, cursor still on it

bool Picked(int n) { return GameRound.Picks[static_cast<std::size_t>(n)]; }

// A number as it stands without the cursor: white when picked, light blue if not.
void WriteWithoutCursor(int n) { WriteCell(n, Picked(n) ? Color::White : Color::LightBlue, Color::Black); }

void ShowCursor(int n) { WriteCell(n, kCursorFore, kCursorBack); }

// The cursor's new place for a movement key; the same place for any other key.
int Moved(int cursor, char key) {
  switch (key) {
    case '8':  // up; from the top row to the bottom row of the same column
      return cursor <= 8 ? cursor + 72 : cursor - 8;
    case '2':  // down; from the bottom row to the top row
      return cursor >= 73 ? cursor - 72 : cursor + 8;
    case '4':  // left; from the first number of a row to the last of the row above
      return cursor == 1 ? 80 : cursor - 1;
    case '6':  // right
      return cursor == 80 ? 1 : cursor + 1;
    default:
      return cursor;
  }
}

// The key as the selection reads it: a cursor key is the digit that moves
// the cursor the same way (up 8, down 2, left 4, right 6).
char SelectionKey(door::io::Key key) {
  switch (key.cursor) {
    case door::io::CursorKey::Up: return '8';
    case door::io::CursorKey::Down: return '2';
    case door::io::CursorKey::Left: return '4';
    case door::io::CursorKey::Right: return '6';
    case door::io::CursorKey::None: break;
  }
  return static_cast<char>(key.ch);
}

}  // namespace

SelectionEnd SelectSpots() {
  session::PrintAt(49, 9, Color::White, Color::Blue, "Please choose your spots");
  session::PrintAt(49, 11, Color::White, Color::Blue, "using the 2,4,6,8 keys");
  int count = 0;
  int cursor = 1;
  ShowCursor(cursor);
  GameRound.Picks.reset();

  bool quit = false;
  while (count < 8 && !quit) {
    RandomMoneyEvent();
    const int old = cursor;
    // Only the key read now counts: whatever was typed while the game was
    // busy (an event's message, a redraw) is thrown away first.
    const char key = SelectionKey(session::FreshKey());
    switch (key) {
      case '8':
      case '2':
      case '4':
      case '6':
        cursor = Moved(cursor, key);
        MoveCursor(old, cursor);
        break;
      case '\r':
      case ' ':
      case '0':
      case '5':
        // A marked number stays marked: marking it again changes nothing.
        if (!Picked(cursor)) {
          ++count;
          GameRound.Picks.set(static_cast<std::size_t>(cursor));
          WriteCell(cursor, kMarkedFore, kMarkedBack);
        }
        break;
      case 'C':
        ClearBoardMarks();
        ComputerPick();
        ShowPicks();
        count = 9;
        break;
      case 'H':
        session::ViewHighScores();
        RedrawGameScreen();
        ShowCursor(cursor);
        break;
      case 'I':
        session::ViewInstructions();
        RedrawGameScreen();
        ShowCursor(cursor);
        break;
      case 'R':
        RedrawGameScreen();
        ShowCursor(cursor);
        break;
      case 'Q':
        quit = true;
        break;
      default:
        break;
    }
  }
  WriteWithoutCursor(cursor);
  ClearMessages();
  return quit ? SelectionEnd::Quit : SelectionEnd::Marked;
}

void MoveCursor(int oldN, int newN) {
  WriteWithoutCursor(oldN);
  ShowCursor(newN);
}

void ComputerPick() {
  GameRound.Picks.reset();
  int members = 0;
  while (members < 8) {
    const int n = RandomBelow(80) + 1;
    if (Picked(n)) continue;
    GameRound.Picks.set(static_cast<std::size_t>(n));
    ++members;
  }
}

}  // namespace keno
