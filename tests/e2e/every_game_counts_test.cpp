// Every game counts, however the run ends: a remote caller (a pseudo-terminal
// line) whose game is recorded by the time its result shows, who hangs up
// after a losing draw and finds the game counted on the next call, whose run
// the sysop's system ends with SIGTERM between two games, and who wins the
// jackpot, which then starts again at 1,000 in HISCORE.DAT. The draws are
// known in advance (forced_draws.h), so nothing depends on luck.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/forced_draws.h"
#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

using namespace records;

// The caller's screen from the title to the board of the day's first game,
// the door waiting for the selection's first key.
void ReachFirstBoard(Door& door, Caller& caller) {
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23, 20000)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, " ", "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "p", "Please choose your spots", 9)) << caller.screen().Text();
  ASSERT_TRUE(WaitUntilIdle(door, caller));
}

// C at the first key, then the result of the game `expected` says.
void PlayComputerPick(Door& door, Caller& caller, const forced::Game& expected) {
  caller.Type("c", &door);
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return AtSettlement(caller.screen()); })) << caller.screen().Text();
  static const char* kResults[] = {"You didn't match any!",    "You matched one number",   "You matched two numbers",
                                   "You matched three numbers", "You matched four numbers", "You matched five numbers",
                                   "You matched six numbers",  "You matched seven numbers", "You matched all eight!"};
  ASSERT_TRUE(caller.screen().Contains(kResults[expected.Matches()], 9)) << caller.screen().Text();
}

Player CallerRecord(const GameDir& dir) { return PlayerAt(dir.Read("KENOUSER.DAT"), 1); }

// The demo's caller with `money` in a game directory maintained today, and
// the jackpot stored as given.
void PrepareCaller(const GameDir& dir, std::int32_t money, std::int32_t jackpot = 1000) {
  Player john = forced::RichEnoughForNoEvents();
  john.money = money;
  dir.Write("KENOUSER.DAT", PlayerFile({john}));
  Scores scores = Maintained("03/07/94");
  scores.jackpot = jackpot;
  dir.Write("HISCORE.DAT", ScoresBytes(scores));
}

// The door for this caller, its generator started from `seed`.
RunOptions Seeded(const Caller& caller, const GameDir& dir, std::uint32_t seed) {
  RunOptions options = caller.DoorOptions(dir, kSessionDate);
  options.seed = seed;
  return options;
}

// From the title to the result of the day's first game, played with C.
void PlayFirstGame(Door& door, Caller& caller, std::uint32_t seed) {
  ReachFirstBoard(door, caller);
  if (testing::Test::HasFailure()) return;
  PlayComputerPick(door, caller, forced::ComputerPickGame(seed));
}

std::uint32_t LosingSeed() { return forced::SeedFor([](int m) { return m <= 1; }); }

TEST(EveryGameCounts, HangingUpAfterALosingDrawStillCostsTheFiveDollars) {
  GameDir dir;
  PrepareCaller(dir, 1005);  // 1,000 after the loss: still no money event on the next call
  const Player john = CallerRecord(dir);
  {
    Caller caller;
    Door door(Seeded(caller, dir, LosingSeed()));
    PlayFirstGame(door, caller, LosingSeed());
    if (HasFailure()) return;
    EXPECT_TRUE(caller.screen().Contains("You lost $5", 11));

    // Recorded by the time the result is shown, before the key is pressed.
    const Player shown = CallerRecord(dir);
    EXPECT_EQ(shown.money, 1000);
    EXPECT_EQ(shown.totalGames, 1);
    EXPECT_EQ(shown.gamesLeft[7], 9);
    EXPECT_EQ(shown.played[7], 1);
    EXPECT_EQ(shown.daysPlayed, 1);
    EXPECT_EQ(shown.daysLeft, 5);

    caller.Hangup();
    ExpectEnd(door, 0, &caller);
  }
  Player expected = john;
  expected.money = 1000;
  expected.totalGames = 1;
  expected.gamesLeft[7] = 9;
  expected.played[7] = 1;
  expected.daysPlayed = 1;
  expected.daysLeft = 5;
  EXPECT_EQ(PlayerBytes(CallerRecord(dir)), PlayerBytes(expected));
  const Scores standings = ScoresFrom(dir.Read("HISCORE.DAT"));
  EXPECT_EQ(standings.slots[0].name, "JOHN Q PUBLIC");
  EXPECT_EQ(standings.slots[0].money, 1000);
  EXPECT_EQ(standings.slots[0].games, 1);
  EXPECT_EQ(standings.jackpot, 1005);

  // The next call: the 5 dollars are gone.
  Caller caller;
  Door door(caller.DoorOptions(dir, "1994-03-07 10:00:00"));
  ReachFirstBoard(door, caller);
  if (HasFailure()) return;
  EXPECT_TRUE(caller.screen().Contains("$1,000", 6)) << caller.screen().Row(6);
  caller.Hangup();
  ExpectEnd(door, 0, &caller);
  EXPECT_EQ(PlayerBytes(CallerRecord(dir)), PlayerBytes(expected));  // no game on this call: nothing changed
}

// SIGTERM from the system while the caller picks the second game: the first
// game stays counted, the run ends with exit code 0 and the lock file goes.
TEST(EveryGameCounts, SigtermBetweenTwoGamesKeepsTheFirst) {
  GameDir dir;
  PrepareCaller(dir, 1005);
  Caller caller;
  Door door(Seeded(caller, dir, LosingSeed()));
  PlayFirstGame(door, caller, LosingSeed());
  if (HasFailure()) return;
  ASSERT_TRUE(Press(door, caller, "x", [&] { return caller.screen().Contains("Please choose your spots", 9); }));
  EXPECT_TRUE(caller.screen().Contains("Game #:  2", 3)) << caller.screen().Row(3);
  ASSERT_TRUE(WaitUntilIdle(door, caller));

  kill(door.pid(), SIGTERM);
  ExpectEnd(door, 0, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  const Player p = CallerRecord(dir);
  EXPECT_EQ(p.money, 1000);
  EXPECT_EQ(p.totalGames, 1);
  EXPECT_EQ(p.gamesLeft[7], 9);
}

// Eight matches pay the jackpot as HISCORE.DAT holds it, and the stored
// jackpot starts again at 1,000, by the time the result is shown.
TEST(EveryGameCounts, AWonJackpotStartsAgainAtAThousand) {
  GameDir dir;
  PrepareCaller(dir, 1000, 1735);
  const std::uint32_t seed = forced::SeedFor([](int m) { return m == 8; });
  Caller caller;
  Door door(Seeded(caller, dir, seed));
  PlayFirstGame(door, caller, seed);
  if (HasFailure()) return;
  EXPECT_TRUE(caller.screen().Contains("You won $1,735", 11)) << caller.screen().Text();
  EXPECT_EQ(ScoresFrom(dir.Read("HISCORE.DAT")).jackpot, 1000);
  EXPECT_EQ(CallerRecord(dir).money, 2735);

  // The next game raises the new jackpot by 5 as any game does.
  ASSERT_TRUE(Press(door, caller, "x", [&] { return caller.screen().Contains("Please choose your spots", 9); }));
  ASSERT_TRUE(WaitUntilIdle(door, caller));
  caller.Type("c", &door);
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return AtSettlement(caller.screen()); })) << caller.screen().Text();
  EXPECT_EQ(ScoresFrom(dir.Read("HISCORE.DAT")).jackpot, 1005);
  caller.Hangup();
  ExpectEnd(door, 0, &caller);
  EXPECT_NE(dir.Read("QORKENO.1").find("JOHN won $1,735"), std::string::npos) << dir.Read("QORKENO.1");
}

}  // namespace
}  // namespace e2e
