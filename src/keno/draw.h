// The draw, matching and payout, and the game's one source of chance.
#pragma once

#include <cstdint>

namespace keno {

std::uint16_t RandomBelow(std::uint16_t n);
void SeedRandom(std::uint32_t seed);
std::uint32_t RandomState();
void DrawNumbers();
void ShowDraw();
int CountMatches();
void SettleGame();

}  // namespace keno
