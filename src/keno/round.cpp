// The game in progress: the spots the caller marked and the numbers drawn.
#include "keno/round.h"

#include "platform/testing.h"

namespace keno {

GameRoundRecord GameRound;

namespace {

const bool registered = platform::OnReset([] { GameRound = GameRoundRecord{}; });

}  // namespace

}  // namespace keno
