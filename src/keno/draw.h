// The draw, matching and payout, and the game's one source of chance.
#pragma once

#include <cstdint>

namespace keno {

// A game paid: its matches, what it paid (0 when lost; the jackpot for eight
// matches), and the caller's money before it.
struct GameResult {
  int matches = 0;
  std::int32_t prize = 0;
  std::int32_t moneyBefore = 0;
};

std::uint16_t RandomBelow(std::uint16_t n);
void SeedRandom(std::uint32_t seed);
std::uint32_t RandomState();
void DrawNumbers();
void ShowDraw();
int CountMatches();
// The game paid and recorded before anything of its result is shown: the
// money changed, the jackpot paid or raised, the game in the caller's record
// and the standings (scores::ScoreGame).
GameResult PayGame();
// The result shown: the messages, the log line, and the key wait.
void SettleGame(const GameResult& result);

}  // namespace keno
