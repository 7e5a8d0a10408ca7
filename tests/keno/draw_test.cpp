// The draw, matching and payout, and the generator all chance comes from.
#include <gtest/gtest.h>

#include <set>

#include "keno/board.h"
#include "keno/draw.h"
#include "keno/round.h"
#include "keno_fixture.h"
#include "platform/keyboard.h"
#include "players/playerfile.h"
#include "scores/highscores.h"
#include "session/config.h"
#include "session/state.h"
#include "support/text.h"

namespace {

using namespace keno;
using keno_test::Attr;
using keno_test::Message;
using session_test::Answer;
using session_test::Script;
using platform::Blinking;
using platform::Color;

class Draw : public keno_test::Game {
 protected:
  void SetUp() override {
    keno_test::Game::SetUp();
    DrawBoardScreen();
  }
};

void StoreJackpot(std::int32_t jackpot) {
  scores::LoadHighScores();
  scores::HighScores.jackpot = jackpot;
  scores::SaveHighScores();
}

std::int32_t StoredJackpot() {
  scores::LoadHighScores();
  return scores::HighScores.jackpot;
}

// The drawn game paid and its result shown, as a day plays it.
void PayAndSettle() { SettleGame(PayGame()); }

TEST(Random, StepRule) {
  // state := state * 134775813 + 1 (mod 2^32); result (state div 65536) mod n.
  SeedRandom(0);
  for (auto [state, value] : {std::pair<std::uint32_t, int>{1u, 0}, {134775814u, 56}, {3698175007u, 29},
                              {870078620u, 76}, {1172187917u, 46}, {2884733762u, 17}}) {
    EXPECT_EQ(RandomBelow(80), value);
    EXPECT_EQ(RandomState(), state);
  }
  SeedRandom(0xFFFFFFFFu);  // the product wraps at 32 bits
  EXPECT_EQ(RandomBelow(7), 3);
  EXPECT_EQ(RandomState(), 4160191484u);
  SeedRandom(12345);
  for (auto [n, value] : {std::pair<int, int>{3, 0}, {4, 3}, {4, 1}, {8, 1}, {0, 0}, {65535, 22387}})
    EXPECT_EQ(RandomBelow(static_cast<std::uint16_t>(n)), value) << n;
  EXPECT_EQ(RandomState(), 1467157059u);  // n = 0 gives 0 but still takes its step
}

TEST(Random, BelowEightyCoversOneToEightyAfterAddingOne) {
  SeedRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int v = RandomBelow(80);
    ASSERT_LT(v, 80);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 80u);
}

TEST(DrawNumbersTest, TwentyDistinctNumbersFromOneToEighty) {
  for (std::uint32_t seed = 0; seed < 3000; seed += 7) {
    SeedRandom(seed * 2654435761u);
    GameRound.Drawn.set();  // whatever the last draw left
    DrawNumbers();
    ASSERT_EQ(GameRound.Drawn.count(), 20u) << seed;
    ASSERT_FALSE(GameRound.Drawn[0]) << seed;
  }
}

// Picks 1-8 and a draw holding the first m of them plus the numbers from 80
// down; the result rows, the money, the jackpot and the log for each m, and
// each game in the caller's record by the time its result is shown.
TEST_F(Draw, PayTable) {
  struct Case {
    int matches;
    const char* result;
    const char* money;  // row 11
    std::int32_t change;
    const char* logged;
  };
  const Case cases[] = {
      {0, "You didn't match any!", "You lost $5", -5, "JOHN lost $5"},
      {1, "You matched one number", "You lost $5", -5, "JOHN lost $5"},
      {2, "You matched two numbers", "You won $10", 10, "JOHN won $10"},
      {3, "You matched three numbers", "You won $100", 100, "JOHN won $100"},
      {4, "You matched four numbers", "You won $500", 500, "JOHN won $500"},
      {5, "You matched five numbers", "You won $1,000", 1000, "JOHN won $1,000"},
      {6, "You matched six numbers", "You won $5,000", 5000, "JOHN won $5,000"},
      {7, "You matched seven numbers", "You won $10,000", 10000, "JOHN won $10,000"},
      {8, "You matched all eight!", "You won $1,005", 1005, "JOHN won $1,005"},
  };
  session::GameConfig.LogOn = true;
  std::string expectedLog;
  for (const Case& c : cases) {
    GameRound.Picks.reset();
    GameRound.Drawn.reset();
    for (int n = 1; n <= 8; ++n) GameRound.Picks.set(n);
    for (int n = 1; n <= c.matches; ++n) GameRound.Drawn.set(n);
    for (int n = 80; GameRound.Drawn.count() < 20; --n) GameRound.Drawn.set(n);
    players::Player.totalMoney = 250;
    StoreJackpot(1005);
    const std::int16_t gamesBefore = players::Player.totalGames;
    ClearMessages();  // as between the games of a day
    std::string rows;
    players::PlayerRecord recorded;
    Script() = {};
    Script().onPrompt = [&] {
      rows = Message(9) + "|" + Message(11) + "|" + Message(13);
      recorded = players::Player;
    };
    Answer({"x"});
    EXPECT_EQ(CountMatches(), c.matches);
    PayAndSettle();
    EXPECT_EQ(rows, support::FitLeft(c.result, 29, ' ') + "|" + support::FitLeft(c.money, 29, ' ') + "|" +
                        support::FitLeft("Press a key to continue", 29, ' '))
        << c.matches;
    EXPECT_EQ(players::Player.totalMoney, 250 + c.change) << c.matches;
    // Eight matches pay the jackpot and it starts again at 1,000; every other
    // game adds 5. Both as stored in HISCORE.DAT.
    EXPECT_EQ(StoredJackpot(), c.matches == 8 ? 1000 : 1010) << c.matches;
    EXPECT_EQ(scores::HighScores.jackpot, StoredJackpot()) << c.matches;
    // Recorded before the caller was asked for the key.
    EXPECT_EQ(recorded.totalMoney, 250 + c.change) << c.matches;
    EXPECT_EQ(recorded.totalGames, gamesBefore + 1) << c.matches;
    EXPECT_EQ(recorded.days[7].played, 1) << c.matches;
    expectedLog += "03/07/94 9:05:09 a.m. " + std::string(c.logged) + "\r\n";
    platform::UseSettableClock(1994, 3, 7, 9, 5, 9);  // the key wait moved the clock
  }
  EXPECT_EQ(session_test::ReadWholeFile("QORKENO.1"), expectedLog);
  EXPECT_EQ(platform::CellAt(49, 9).attr, 0x1F);   // white on blue
  EXPECT_EQ(platform::CellAt(49, 11).attr, 0x1E);  // yellow on blue
}

TEST_F(Draw, ShowDrawColoursHitsAndOtherDrawnNumbers) {
  // Picks 1-8; the draw holds 3 and 5 and, among others, 80.
  for (int n = 1; n <= 8; ++n) {
    GameRound.Picks.set(n);
    keno::WriteCell(n, Color::White, Color::Black);
  }
  for (int n : {3, 5, 80, 79, 78, 77, 76, 75, 74, 73, 60, 50, 40, 30, 20, 10, 11, 12, 13, 14}) GameRound.Drawn.set(n);
  ShowDraw();
  for (int n = 1; n <= 80; ++n) {
    int expected = keno_test::kNormal;
    if (n == 3 || n == 5)
      expected = keno_test::kHit;
    else if (GameRound.Drawn[n])
      expected = keno_test::kDrawn;
    else if (n <= 8)
      expected = keno_test::kPicked;
    EXPECT_EQ(Attr(n), expected) << n;
  }
  EXPECT_EQ(keno_test::Shown(3), " 3");
  EXPECT_EQ(keno_test::Shown(80), "80");

  players::Player.totalMoney = 100;
  StoreJackpot(1000);
  Answer({"x"});
  PayAndSettle();
  EXPECT_EQ(players::Player.totalMoney, 110);
  EXPECT_EQ(StoredJackpot(), 1005);
  EXPECT_EQ(Message(11).substr(0, 11), "You won $10");
}

TEST_F(Draw, KeysTypedDuringTheDrawDoNotAnswerTheKeyWait) {
  GameRound.Picks.set(1);
  for (int n = 61; n <= 80; ++n) GameRound.Drawn.set(n);
  players::Player.totalMoney = 100;
  platform::PushKeys("abc");
  Answer({"x"});
  PayAndSettle();
  EXPECT_EQ(Script().prompts, 1);
  EXPECT_FALSE(platform::ScriptedKeysLeft());
  EXPECT_EQ(players::Player.totalMoney, 95);
}

TEST_F(Draw, AmountsStopAtTheLargestInsteadOfWrapping) {
  // A damaged high-score record can hold any jackpot.
  for (int n = 1; n <= 8; ++n) GameRound.Picks.set(n);
  GameRound.Drawn = GameRound.Picks;
  for (int n = 80; GameRound.Drawn.count() < 20; --n) GameRound.Drawn.set(n);
  players::Player.totalMoney = 100;
  StoreJackpot(2147483647);
  Answer({"x"});
  PayAndSettle();
  EXPECT_EQ(players::Player.totalMoney, 2147483647);
  EXPECT_EQ(players::Player.totalMoney, 2147483647);
  EXPECT_EQ(StoredJackpot(), 1000);
  GameRound.Drawn.reset(1);
  GameRound.Drawn.set(68);
  StoreJackpot(2147483647);
  Answer({"x"});
  PayAndSettle();  // seven matches
  EXPECT_EQ(players::Player.totalMoney, 2147483647);
  EXPECT_EQ(StoredJackpot(), 2147483647);
}

}  // namespace
