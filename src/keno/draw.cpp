#include "keno/draw.h"

#include <algorithm>
#include <limits>
#include <string>

#include "door/io/keys.h"
#include "door/io/door_session.h"
#include "keno/board.h"
#include "keno/round.h"
#include "platform/color.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "session/log.h"
#include "session/prompts.h"

namespace keno {

using platform::Blinking;
using platform::Color;

namespace {

// The generator's one 32-bit state for the whole run; seeded at start-up.
std::uint32_t state = 0;

const bool registered = platform::OnReset([] { state = 0; });

struct PayLine {
  const char* result;  // row 9
  std::int32_t prize;  // 0: the game is lost; eight matches pay the jackpot
};

constexpr PayLine kPayTable[9] = {
    {"You didn't match any!", 0},          {"You matched one number", 0},
    {"You matched two numbers", 10},       {"You matched three numbers", 100},
    {"You matched four numbers", 500},     {"You matched five numbers", 1000},
    {"You matched six numbers", 5000},     {"You matched seven numbers", 10000},
    {"You matched all eight!", 0},
};

// Money and the jackpot stop at the largest amount instead of wrapping round
// to a negative one (a damaged high-score record can hold any jackpot).
std::int32_t Plus(std::int32_t amount, std::int32_t more) {
  const std::int64_t sum = static_cast<std::int64_t>(amount) + more;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

std::uint16_t RandomBelow(std::uint16_t n) {
  state = state * 134775813u + 1u;
  if (n == 0) return 0;
  return static_cast<std::uint16_t>((state >> 16) % n);
}

void SeedRandom(std::uint32_t seed) { state = seed; }

std::uint32_t RandomState() { return state; }

void DrawNumbers() {
  GameRound.Drawn.reset();
  int members = 0;
  while (members < 20) {
    const int n = RandomBelow(80) + 1;
    if (GameRound.Drawn[static_cast<std::size_t>(n)]) continue;  // a repeat costs another draw
    GameRound.Drawn.set(static_cast<std::size_t>(n));
    ++members;
  }
}

void ShowDraw() {
  for (std::size_t n = 1; n <= 80; ++n) {
    if (!GameRound.Drawn[n]) continue;
    if (GameRound.Picks[n])
      WriteCell(static_cast<int>(n), Color::LightCyan, Blinking(Color::Black));  // a hit: blinking light cyan
    else
      WriteCell(static_cast<int>(n), Color::Yellow, Color::Black);
  }
}

int CountMatches() {
  int matches = 0;
  for (std::size_t n = 1; n <= 80; ++n)
    if (GameRound.Picks[n] && GameRound.Drawn[n]) ++matches;
  return matches;
}

GameResult PayGame() {
  GameResult result{std::min(CountMatches(), 8), 0, players::Player.totalMoney};  // never more: a selection marks eight
  scores::ScoreGame([&result](std::int32_t jackpot) {
    std::int32_t& money = players::Player.totalMoney;
    if (result.matches == 8) {
      // The jackpot as stored now; the next one starts again.
      result.prize = jackpot;
      money = Plus(money, jackpot);
      return scores::kStartingJackpot;
    }
    result.prize = kPayTable[result.matches].prize;
    money = Plus(money, result.matches >= 2 ? result.prize : -kCostPerGame);
    // Every game without all eight adds to the jackpot, a winning one too.
    return Plus(jackpot, 5);
  });
  return result;
}

void SettleGame(const GameResult& result) {
  ShowMoney(result.moneyBefore);  // still the money before this game's result
  session::PrintAt(49, 9, Color::White, Color::Blue, kPayTable[result.matches].result);
  if (result.matches >= 2) {
    session::PrintAt(49, 11, Color::Yellow, Color::Blue, "You won $" + session::CommaNumber(result.prize));
    session::LogLine(true, door::DoorSession.FirstName + " won $" + session::CommaNumber(result.prize));
  } else {
    session::PrintAt(49, 11, Color::Yellow, Color::Blue, "You lost $" + std::to_string(kCostPerGame));
    session::LogLine(true, door::DoorSession.FirstName + " lost $" + std::to_string(kCostPerGame));
  }
  session::PrintAt(49, 13, Color::White, Color::Blue, "Press a key to continue");
  session::FreshKey();  // keys typed during the draw do not answer it
}

}  // namespace keno
