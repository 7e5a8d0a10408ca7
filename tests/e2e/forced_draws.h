// Games whose draws are known in advance, for end-to-end tests that need a
// particular result (a loss, eight matches) without luck: the program runs
// with a fixed seed (RunOptions::seed), and the game's generator is written
// out here from its rule, so a test can find the seed that gives the result.
//
// The game used: the caller has 1,000 to 5,000 dollars (no money event is
// possible then, and the event's chance takes exactly one step of the
// generator before each key) and presses C at the first key of the day's
// first game: one step for the event's chance, the computer's eight picks,
// then the draw of 20.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "e2e/records_files.h"

namespace e2e::forced {

// state := state * 134775813 + 1 (mod 2^32); a number below n is (state div
// 65536) mod n.
struct Generator {
  std::uint32_t state;
  int Below(int n) {
    state = state * 134775813u + 1u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
  }
};

struct Game {
  std::set<int> picks, drawn;
  int Matches() const {
    int m = 0;
    for (int n : picks) m += drawn.count(n) != 0 ? 1 : 0;
    return m;
  }
};

// The first game of a run started with `seed` when the caller presses C at once.
inline Game ComputerPickGame(std::uint32_t seed) {
  Generator g{seed};
  g.Below(3);  // the money event's chance
  Game game;
  while (game.picks.size() < 8) game.picks.insert(g.Below(80) + 1);
  while (game.drawn.size() < 20) game.drawn.insert(g.Below(80) + 1);
  return game;
}

// The first seed from 1 whose game has matches for which `wanted` holds.
inline std::uint32_t SeedFor(const std::function<bool(int matches)>& wanted) {
  std::uint32_t seed = 1;
  while (!wanted(ComputerPickGame(seed).Matches())) ++seed;
  return seed;
}

// The demo DOOR.SYS's caller, JOHN Q PUBLIC, with 1,000 dollars and the
// starting values otherwise.
inline records::Player RichEnoughForNoEvents(const char* lastDate = "03/07/94") {
  records::Player john = records::Player::Starting("JOHN", "Q", lastDate);
  john.money = 1000;
  return john;
}

}  // namespace e2e::forced
