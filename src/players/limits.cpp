#include "players/limits.h"

#include "session/state.h"

namespace players {

void CheckPlayLimits() {
  // PLACEHOLDER: the real one applies the play-limit rules: it may find
  // today's games used up (only make-up days left) or turn the caller away
  // with the limit screen. Here the caller may always play today.
  session::SessionState.NoPlayToday = false;
}

}  // namespace players
