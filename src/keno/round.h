// The game screen and the game in progress: the board's geometry and colours,
// the status fields, the message area, and the two sets of board numbers.
#pragma once

#include <bitset>

namespace keno {

struct GameRoundRecord {
  std::bitset<81> Picks;  // members 1-80
  std::bitset<81> Drawn;
};

extern GameRoundRecord GameRound;

constexpr int kCostPerGame = 5;

}  // namespace keno
