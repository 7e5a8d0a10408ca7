// The play limits as a caller meets them: make-up days late in the month,
// the limit screen and the busted screen. Each run is a local session under
// libfaketime's clock in a copy of the demo game directory (10 games a day, 5 extra
// days after the 20th).
#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

using namespace records;

void MaintainedOn(const GameDir& dir, const std::string& today) { dir.Write("HISCORE.DAT", ScoresBytes(Maintained(today))); }

// On the 25th a caller who has used up today's games goes from P straight to
// the make-up offer, sees the month's calendar, and plays a missed day.
TEST(RecordsMakeUpDays, UsedUpCallerChoosesADayFromTheCalendar) {
  GameDir dir;
  Player jane = Player::Starting("JANE", "DOE", "03/25/94");
  jane.gamesLeft[25] = 0;
  jane.played[25] = 1;
  jane.gamesLeft[10] = 2;  // the day to make up allows two games
  jane.daysPlayed = 1;
  jane.daysLeft = 2;
  jane.totalGames = 10;
  jane.money = 200;
  dir.Write("KENOUSER.DAT", PlayerFile({jane}));
  MaintainedOn(dir, "03/25/94");

  Door door(LocalSession(dir, "1994-03-25 20:00:00"));
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send("p");
  ASSERT_TRUE(door.WaitForText("Would You Like To Play Make Up Days?", 23)) << door.screen().Text();
  door.Send("y");
  ASSERT_TRUE(door.WaitForText("Enter Make Up Day >", 20)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("Mar 1994", 2)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("o means the day is available to be played", 19));

  door.Send("25\r");  // today is played already
  ASSERT_TRUE(door.WaitForText("You cannot play that day!", 22)) << door.screen().Text();
  ASSERT_TRUE(WaitUntil(door, [](const Screen& s) { return !s.Contains("You cannot play", 22); }, 5000));
  door.Send("10\r");
  const int games = PlayUntil(door, "Would You Like To Play Make Up Days?", 23);
  EXPECT_EQ(games, 2) << door.screen().Text();
  door.Send("n");
  ASSERT_TRUE(door.WaitForText("Would You Like To View The Scores?", 23)) << door.screen().Text();
  door.Send("n");
  ExpectEnd(door, 0, nullptr, 20000);

  const Player p = PlayerAt(dir.Read("KENOUSER.DAT"), 1);
  EXPECT_EQ(p.gamesLeft[10], 0);
  EXPECT_EQ(p.played[10], 1);
  EXPECT_EQ(p.gamesLeft[25], 0);
  EXPECT_EQ(p.daysPlayed, 2);
  EXPECT_EQ(p.daysLeft, 1);
  EXPECT_EQ(p.totalGames, 12);
  EXPECT_EQ(p.lastDate, "03/25/94");
  const Scores stored = ScoresFrom(dir.Read("HISCORE.DAT"));
  EXPECT_EQ(stored.slots[0].name, "Jane Doe");
  EXPECT_EQ(stored.slots[0].games, 12);
  EXPECT_EQ(stored.slots[0].money, p.money);
}

// No games left today and no make-up allowance: the limit screen restates the
// rules and the run ends with exit code 2.
TEST(RecordsLimits, NoGamesLeftGetsTheLimitScreen) {
  GameDir dir;
  Player jane = Player::Starting("JANE", "DOE", "03/07/94");
  jane.gamesLeft[7] = 0;
  jane.played[7] = 1;
  dir.Write("KENOUSER.DAT", PlayerFile({jane}));
  MaintainedOn(dir, "03/07/94");

  Door door(LocalSession(dir, "1994-03-07 18:00:00"));
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send("p");
  ASSERT_TRUE(door.WaitForText("You can only play 10 Games per day", 3)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("and play 5 extra days after the 20th of the month", 4));
  EXPECT_TRUE(door.screen().Contains("Please try again tomorrow...", 5));
  ExpectEnd(door, 2);
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({jane}));
}

// A caller with no money left gets the busted screen and exit code 2.
TEST(RecordsLimits, BrokeCallerGetsTheBustedScreen) {
  GameDir dir;
  Player jane = Player::Starting("JANE", "DOE", "03/07/94");
  jane.money = 0;
  dir.Write("KENOUSER.DAT", PlayerFile({jane}));
  MaintainedOn(dir, "03/07/94");

  Door door(LocalSession(dir, "1994-03-07 18:00:00"));
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send("p");
  ASSERT_TRUE(door.WaitForText("Sorry, Jane...", 2)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("Please try again tomorrow...", 10));
  EXPECT_TRUE(door.screen().Contains("╥  ┬ ╓──┐ ╥  ┬", 5)) << door.screen().Text();
  ExpectEnd(door, 2);
}

}  // namespace
}  // namespace e2e
