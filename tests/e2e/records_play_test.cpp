// The game remembers: the files a first run creates, a day of play in the
// caller's record and in the bulletins, and the maintenance of a new day and
// of a new month. Each run is a local session with the clock set by libfaketime in a copy of the
// demo game directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

using namespace records;

std::string FitRight(const std::string& s, std::size_t width) {
  return s.size() >= width ? s.substr(0, width) : std::string(width - s.size(), ' ') + s;
}
std::string FitLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s.substr(0, width) : s + std::string(width - s.size(), ' ');
}

// The activity log of the session (QORKENO.<node>).
std::string LogOf(const GameDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("QORKENO.", 0) == 0 && name != "QORKENO.CFG" && name != "QORKENO.HLP" && name != "QORKENO.USE")
      return dir.Read(name);
  }
  return "";
}

int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// A first run in a new installation creates the player file (its header and
// the caller's record with the starting values), HISCORE.DAT with the new
// file's values and the first daily maintenance's date, and both bulletins,
// started in the ASCII layout by the close screen.
TEST(RecordsFirstRun, CreatesBothFilesWithTheirContents) {
  GameDir dir;
  Door door(LocalSession(dir, "1994-03-07 09:05:09"));
  ReachMenu(door);
  if (HasFailure()) return;
  QuitFromMenu(door);
  ExpectEnd(door, 0);

  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({Player::Starting("JANE", "DOE", "03/07/94")}));

  Scores expected;
  expected.monthDate = "03/07/94";
  expected.dayDate = "03/07/94";
  expected.slots[0] = Slot{"Jane Doe", "03/07/94", 0, 0, 100};
  const std::string hiscore = dir.Read("HISCORE.DAT");
  EXPECT_EQ(hiscore.size(), 562u);
  EXPECT_EQ(hiscore, ScoresBytes(expected));

  const std::string bulletin = AsciiBulletin(expected, BlankRows(10));
  EXPECT_EQ(dir.Read("BULLETIN.ASC"), bulletin);
  EXPECT_EQ(dir.Read("BULLETIN.ANS"), bulletin);
}

// A day of ten games with the computer's picks: the day is saved in the
// caller's record, the caller leads the table, and both bulletins are written
// in their own layouts byte for byte.
TEST(RecordsDayOfPlay, RecordAndBulletinsAfterTenGames) {
  GameDir dir;
  Door door(LocalSession(dir, "1994-03-07 09:05:09"));
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send("p");
  const int games = PlayUntil(door, "Would You Like To View The Scores?", 23);
  ASSERT_EQ(games, 10) << door.screen().Text();
  door.Send("n");
  ExpectEnd(door, 0);

  const std::string file = dir.Read("KENOUSER.DAT");
  ASSERT_EQ(file.size(), 2 * kPlayerSize);
  const Player p = PlayerAt(file, 1);
  Player expected = Player::Starting("JANE", "DOE", "03/07/94");
  expected.gamesLeft[7] = 0;
  expected.played[7] = 1;
  expected.totalGames = 10;
  expected.daysPlayed = 1;
  expected.daysLeft = 5;
  expected.money = p.money;  // whatever the draws gave
  EXPECT_EQ(PlayerBytes(p), PlayerBytes(expected));

  const std::string log = LogOf(dir);
  EXPECT_EQ(Count(log, "User Jane Doe played Games for day 7"), 1) << log;
  EXPECT_EQ(Count(log, "Jane won $") + Count(log, "Jane lost $5"), 10) << log;

  const Scores stored = ScoresFrom(dir.Read("HISCORE.DAT"));
  EXPECT_EQ(stored.slots[0].name, "Jane Doe");
  EXPECT_EQ(stored.slots[0].money, p.money);
  EXPECT_EQ(stored.slots[0].games, 10);
  EXPECT_EQ(stored.slots[1].name, "ZZZ");
  // The jackpot grew by 5 for each game without eight matches, and was kept.
  EXPECT_GE(stored.jackpot, 1045);
  EXPECT_LE(stored.jackpot, 1050);

  const std::string row = "    " + FitRight("1", 2) + ".    " + FitLeft("Jane Doe", 25) + "    " + FitRight("1", 2) +
                          "     " + FitRight("10", 3) + "       " + FitLeft("7th", 4) + "       " +
                          FitRight("$" + Commas(p.money), 10);
  std::vector<std::string> rows = {row};
  const std::vector<std::string> blanks = BlankRows(9);
  rows.insert(rows.end(), blanks.begin(), blanks.end());
  EXPECT_EQ(dir.Read("BULLETIN.ASC"), AsciiBulletin(stored, rows));

  const std::string yellow = "\x1b[1;33m", white = "\x1b[1;37m", green = "\x1b[1;32m";
  rows[0] = "    " + yellow + " 1" + ".    " + white + FitLeft("Jane Doe", 25) + yellow + "    " + " 1" + "     " +
            yellow + " 10" + "       " + green + "7th " + "       " + green + FitRight("$" + Commas(p.money), 10);
  EXPECT_EQ(dir.Read("BULLETIN.ANS"), AnsiBulletin(stored, rows));
}

// The first run of a new day gives every player with 0 dollars or less 100
// dollars; a player with 3 keeps 3.
TEST(RecordsNextDay, BrokePlayersGetNewMoney) {
  GameDir dir;
  Player jane = Player::Starting("JANE", "DOE", "03/07/94");
  Player broke = Player::Starting("BROKE", "ONE", "03/07/94");
  broke.money = 0;
  Player debt = Player::Starting("DEBT", "TWO", "03/07/94");
  debt.money = -5;
  Player three = Player::Starting("THREE", "DOLLARS", "03/07/94");
  three.money = 3;
  dir.Write("KENOUSER.DAT", PlayerFile({jane, broke, debt, three}));
  Scores last;
  last.monthDate = "03/01/94";
  last.dayDate = "03/07/94";
  dir.Write("HISCORE.DAT", ScoresBytes(last));

  Door door(LocalSession(dir, "1994-03-08 08:00:00"));
  ReachMenu(door);
  if (HasFailure()) return;
  QuitFromMenu(door);
  ExpectEnd(door, 0);

  const std::string file = dir.Read("KENOUSER.DAT");
  ASSERT_EQ(file.size(), 5 * kPlayerSize);
  EXPECT_EQ(PlayerAt(file, 2).money, 100);
  EXPECT_EQ(PlayerAt(file, 3).money, 100);
  EXPECT_EQ(PlayerAt(file, 4).money, 3);
  broke.money = 100;
  EXPECT_EQ(PlayerBytes(PlayerAt(file, 2)), PlayerBytes(broke));  // nothing else changed
  const Scores stored = ScoresFrom(dir.Read("HISCORE.DAT"));
  EXPECT_EQ(stored.dayDate, "03/08/94");
  EXPECT_EQ(stored.monthDate, "03/01/94");
}

// The first run of a new month resets every player and rolls the month's
// leader into last month's and the all-time high scorer; the bulletins then
// list no players.
TEST(RecordsNextMonth, EveryPlayerResetAndTheLeaderRolledOver) {
  GameDir dir;
  Player rich = Player::Starting("RICH", "GUY", "03/30/94");
  rich.money = 5000;
  rich.totalGames = 40;
  rich.daysPlayed = 4;
  rich.daysLeft = 2;
  for (int d : {3, 10, 20, 30}) {
    rich.gamesLeft[d] = 0;
    rich.played[d] = 1;
  }
  Player poor = Player::Starting("POOR", "SOUL", "03/29/94");
  poor.money = -15;
  poor.totalGames = 10;
  Player jane = Player::Starting("JANE", "DOE", "03/07/94");
  jane.money = 250;
  dir.Write("KENOUSER.DAT", PlayerFile({rich, poor, jane}));
  Scores last;
  last.monthDate = "03/01/94";
  last.dayDate = "03/31/94";
  last.allTimeName = "ANCIENT";
  last.allTimeMoney = 3000;
  last.lastMonthName = "OLD";
  last.lastMonthMoney = 900;
  last.jackpot = 1500;
  last.slots[0] = Slot{"RICH GUY", "03/30/94", 4, 40, 5000};
  last.slots[1] = Slot{"JANE DOE", "03/07/94", 1, 10, 250};
  dir.Write("HISCORE.DAT", ScoresBytes(last));
  dir.Write("BULLETIN.ASC", "old\r\n");
  dir.Write("BULLETIN.ANS", "old\r\n");

  Door door(LocalSession(dir, "1994-04-01 08:00:00"));
  ReachMenu(door);
  if (HasFailure()) return;
  QuitFromMenu(door);
  ExpectEnd(door, 0);

  const std::string file = dir.Read("KENOUSER.DAT");
  ASSERT_EQ(file.size(), 4 * kPlayerSize);
  int n = 1;
  for (const Player& before : {rich, poor, jane}) {
    Player reset = Player::Starting(before.first, before.last, before.lastDate);
    EXPECT_EQ(PlayerBytes(PlayerAt(file, n)), PlayerBytes(reset)) << before.first;
    ++n;
  }

  const Scores stored = ScoresFrom(dir.Read("HISCORE.DAT"));
  EXPECT_EQ(stored.lastMonthName, "RICH GUY");
  EXPECT_EQ(stored.lastMonthMoney, 5000);
  EXPECT_EQ(stored.allTimeName, "RICH GUY");
  EXPECT_EQ(stored.allTimeMoney, 5000);
  EXPECT_EQ(stored.monthDate, "04/01/94");
  EXPECT_EQ(stored.dayDate, "04/01/94");
  EXPECT_EQ(stored.jackpot, 1500);
  // The caller, ranked in by the close screen with no games yet this month.
  EXPECT_EQ(stored.slots[0].name, "JANE DOE");
  EXPECT_EQ(stored.slots[0].games, 0);
  EXPECT_EQ(stored.slots[1].name, "ZZZ");

  EXPECT_EQ(dir.Read("BULLETIN.ASC"), AsciiBulletin(stored, BlankRows(10)));
  EXPECT_EQ(dir.Read("BULLETIN.ANS"), AnsiBulletin(stored, BlankRows(10)));
}

}  // namespace
}  // namespace e2e
