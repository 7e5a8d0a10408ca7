#include "keno/day.h"

#include "door/io/keys.h"
#include "door/io/output.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"

namespace keno {

void PlayDayGames() {
  // PLACEHOLDER: the real one plays the day's games (spot selection, draw and
  // payout) until the day's allowance is used, the caller quits or the money
  // is gone. Here the day ends at once, with no game played.
  session::ApplyColor(15, 0);
  door::io::ClearScreen();
  session::PrintAt(1, 11, 14, 0, support::FitCenter("The Keno board comes with the game", 79, ' '));
  session::PrintAt(1, 13, 11, 0, support::FitCenter("Press a key to continue", 79, ' '));
  door::io::ReadKey();
  session::SessionState.Done = true;
}

}  // namespace keno
