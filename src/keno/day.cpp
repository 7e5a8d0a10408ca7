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
bool Broke() { return session::SessionState.Money <= 0; }

}  // namespace

void PlayDayGames() {
  session::SessionStateRecord& s = session::SessionState;
  // The allowance as the day began: each game played is taken off the record
  // at once, and must not shorten the day a second time.
  const int allowed = GamesAllowed();
  do {
    ShowMoney();
    if (s.GameNumber > 1) ClearBoardMarks();  // the last game's picks and draw go back to light blue
    ShowStatusFields();
    if (!s.Done) {
      SelectSpots();
      if (!s.Done) {
        DrawNumbers();
        // Recorded before the caller sees the draw: a hang-up at the result
        // cannot undo the game.
        const GameResult result = PayGame();
        ShowDraw();
        SettleGame(result);
      }
    }
    // A game quit during its selection counts too: it is taken off the allowance.
    ++s.GameNumber;
    if (Broke()) {
      scores::RefreshScores("");  // the day is recorded before the caller is sent away
      players::ShowBustedScreen();
    }
    if (!s.Done) ClearMessages();
  } while (allowed >= s.GameNumber && !s.Done && !Broke());
  ShowMoney();
  ClearBoardMarks();
}

}  // namespace keno
