#include "keno/day.h"

#include "keno/board.h"
#include "keno/draw.h"
#include "keno/selection.h"
#include "players/limits.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "session/state.h"

namespace keno {

namespace {

// The play day's allowance of games, as the player record holds it.
int GamesAllowed() {
  const int day = session::SessionState.PlayDay;
  if (day < 1 || day > 31) return 0;  // no such slot: the day's first game only
  return players::Player.days[day].gamesLeft;
}

// A record whose money is not a multiple of 5 (a damaged file) would pass 0
// by a loss and play on in debt; it is broke as soon as it has nothing left.
bool Broke() { return players::Player.totalMoney <= 0; }

}  // namespace

DayEnd PlayDayGames() {
  session::SessionStateRecord& s = session::SessionState;
  // The allowance as the day began: each game played is taken off the record
  // at once, and must not shorten the day a second time.
  const int allowed = GamesAllowed();
  SelectionEnd selection = SelectionEnd::Marked;
  do {
    ShowMoney();
    if (s.GameNumber > 1) ClearBoardMarks();  // the last game's picks and draw go back to light blue
    ShowStatusFields();
    selection = SelectSpots();
    if (selection == SelectionEnd::Marked) {
      DrawNumbers();
      // Recorded before the caller sees the draw: a hang-up at the result
      // cannot undo the game.
      const GameResult result = PayGame();
      ShowDraw();
      SettleGame(result);
    }
    // A game quit during its selection counts too: it is taken off the allowance.
    ++s.GameNumber;
    if (Broke()) {
      scores::RefreshScores(scores::Refresh::RecordDayOfPlay);  // the day is recorded before the caller is sent away
      players::ShowBustedScreen();
    }
    if (selection == SelectionEnd::Marked) ClearMessages();
  } while (allowed >= s.GameNumber && selection == SelectionEnd::Marked && !Broke());
  ShowMoney();
  ClearBoardMarks();
  return selection == SelectionEnd::Marked ? DayEnd::AllowancePlayed : DayEnd::Quit;
}

}  // namespace keno
