// Daily and monthly maintenance at the first run of a new day or month, and
// the closing screen.
#include "scores/maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "door/io/door_session.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "scores_fixture.h"
#include "session/prompts.h"

namespace {

using namespace scores;
using namespace scores_test;
using session_test::Cells;
using platform::Blinking;
using platform::Color;

std::string Centered(std::string_view text) {
  const std::size_t left = (79 - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(79 - left - text.size(), ' ');
}

class Maintenance : public ScoresDir {
 protected:
  void SetUp() override {
    ScoresDir::SetUp();
    players::OpenPlayerFile();
  }
  void TearDown() override {
    players::ClosePlayerFile();
    ScoresDir::TearDown();
  }

  // HISCORE.DAT with the dates the last run left, loaded as start-up loads it.
  static void LastRun(const std::string& dayDate, const std::string& monthDate) {
    LoadHighScores();
    HighScores.dayDate = dayDate;
    HighScores.monthDate = monthDate;
    SaveHighScores();
    LoadHighScores();
  }

  // Players appended to KENOUSER.DAT after its header record.
  static void AddPlayer(const std::string& first, std::int32_t money, int games) {
    players::PlayerRecord p;
    p.firstName = first;
    p.lastName = "TEST";
    p.lastDateOn = "03/06/94";
    p.daysLeft = 1;
    p.daysPlayed = games > 0 ? 1 : 0;
    p.totalGames = static_cast<std::int16_t>(games);
    p.totalMoney = money;
    for (int d = 1; d <= 31; ++d) p.days[d].gamesLeft = 10;
    p.days[6] = {static_cast<std::uint8_t>(10 - games), static_cast<std::uint8_t>(games > 0)};
    unsigned char bytes[players::kPlayerRecordSize];
    players::EncodePlayer(p, bytes);
    std::string file = ReadWholeFile("KENOUSER.DAT");
    file.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    WriteWholeFile("KENOUSER.DAT", file);
  }

  static players::PlayerRecord StoredPlayer(int n) {
    const std::string file = ReadWholeFile("KENOUSER.DAT");
    unsigned char bytes[players::kPlayerRecordSize];
    for (int i = 0; i < players::kPlayerRecordSize; ++i)
      bytes[i] = static_cast<unsigned char>(file.at(static_cast<std::size_t>(n * players::kPlayerRecordSize + i)));
    return players::DecodePlayer(bytes);
  }
};

// Which pass is due is decided from the text pieces only: the day without its
// month, the month without its year. Daily comes first.
TEST_F(Maintenance, DateCases) {
  struct Case {
    const char *dayDate, *monthDate, *today;
    bool daily, monthly;
  } cases[] = {
      {"03/31/94", "03/01/94", "04/01/94", true, true},
      {"03/15/94", "03/01/94", "04/15/94", false, true},
      {"03/15/94", "03/15/94", "03/15/95", false, false},
      {"03/06/94", "03/01/94", "03/07/94", true, false},
      {"", "03/07/94", "03/07/94", true, false},  // a new file: daily only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    LastRun(c.dayDate, c.monthDate);
    session::SessionState.TodayText = c.today;
    session::PrintAt(1, 3, Color::LightGray, Color::Black, "untouched");
    RunMaintenance(Progress::OnScreen);
    const HighScoreRecord stored = StoredScores();
    EXPECT_EQ(stored.dayDate, c.daily ? c.today : c.dayDate);
    EXPECT_EQ(stored.monthDate, c.monthly ? c.today : c.monthDate);
    if (c.monthly) {
      EXPECT_EQ(Cells(3, 1, 79), Centered("Performing Monthly Maintenance Activities... Please wait."));
      EXPECT_EQ(Cells(5, 1, 79), Centered("All Done With Monthly Maintenance!!!"));
      EXPECT_EQ(platform::CellAt(10, 3).attr, 14);
    } else if (c.daily) {
      EXPECT_EQ(Cells(3, 1, 79), Centered("Performing Daily Maintenance Activities... Please wait."));
      EXPECT_EQ(Cells(5, 1, 79), Centered("All Done With Daily Maintenance!!!"));
      EXPECT_EQ(platform::CellAt(10, 5).attr, 14);
    } else {
      EXPECT_EQ(Cells(3, 1, 9), "untouched");
    }
  }
}

// The second run of a day finds nothing to do.
TEST_F(Maintenance, TwoRunsOnOneDay) {
  LastRun("03/06/94", "03/01/94");
  RunMaintenance(Progress::OnScreen);
  EXPECT_EQ(StoredScores().dayDate, "03/07/94");

  LoadHighScores();  // the next run's start-up
  session::PrintAt(1, 3, Color::LightGray, Color::Black, "untouched");
  const std::string before = ReadWholeFile("HISCORE.DAT");
  RunMaintenance(Progress::OnScreen);
  EXPECT_EQ(Cells(3, 1, 9), "untouched");
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), before);
}

// The daily pass gives broke players 100 dollars; the monthly pass resets
// everyone, rolls the leader into last month's high scorer, and both bulletins
// then list no players.
TEST_F(Maintenance, PassesOverThePlayersAndTheBulletins) {
  players::ClosePlayerFile();
  AddPlayer("BROKE", 0, 10);
  AddPlayer("DEBT", -20, 10);
  AddPlayer("THREE", 3, 10);
  AddPlayer("DAN", 700, 10);
  players::OpenPlayerFile();

  LastRun("03/31/94", "03/01/94");
  HighScores.lastMonthName = "OLD MONTH";
  HighScores.lastMonthMoney = 500;
  HighScores.allTimeName = "OLD TIMER";
  HighScores.allTimeMoney = 1000;
  HighScores.entries[1] = Entry("DAN TEST", "03/06/94", 1, 10, 700);
  HighScores.entries[2] = Entry("THREE TEST", "03/06/94", 1, 10, 3);
  SaveHighScores();

  session::SessionState.TodayText = "03/31/94";  // not yet: nothing happens
  RunMaintenance(Progress::OnScreen);
  EXPECT_EQ(StoredPlayer(1).totalMoney, 0);

  LastRun("03/30/94", "03/01/94");
  session::SessionState.TodayText = "03/31/94";
  RunMaintenance(Progress::OnScreen);
  EXPECT_EQ(StoredPlayer(1).totalMoney, 100);
  EXPECT_EQ(StoredPlayer(2).totalMoney, 100);
  EXPECT_EQ(StoredPlayer(3).totalMoney, 3);
  EXPECT_EQ(StoredPlayer(4).totalMoney, 700);
  EXPECT_EQ(StoredPlayer(4).totalGames, 10);
  EXPECT_EQ(Names(StoredScores())[0], "DAN TEST");

  LoadHighScores();
  session::SessionState.TodayText = "04/01/94";
  RunMaintenance(Progress::OnScreen);
  for (int n = 1; n <= 4; ++n) {
    const players::PlayerRecord p = StoredPlayer(n);
    EXPECT_EQ(p.totalMoney, 100) << n;
    EXPECT_EQ(p.totalGames, 0) << n;
    EXPECT_EQ(p.daysPlayed, 0) << n;
    EXPECT_EQ(p.days[6].gamesLeft, 10) << n;
    EXPECT_EQ(p.days[6].played, 0) << n;
  }
  const HighScoreRecord stored = StoredScores();
  EXPECT_EQ(stored.lastMonthName, "DAN TEST");
  EXPECT_EQ(stored.lastMonthMoney, 700);
  EXPECT_EQ(stored.allTimeName, "OLD TIMER");
  EXPECT_EQ(Names(stored), std::vector<std::string>(10, "ZZZ"));

  for (const char* name : {"BULLETIN.ASC", "BULLETIN.ANS"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = Lines(ReadWholeFile(name));
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_NE(lines[5].find("Last Months Hi Scorer: "), std::string::npos);
    EXPECT_NE(lines[5].find("DAN TEST"), std::string::npos);
    EXPECT_NE(lines[5].find("$700"), std::string::npos);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::string(70, ' '));
  }
  EXPECT_EQ(ReadWholeFile("BULLETIN.ANS").substr(3, 24 + 7), std::string(24, ' ') + "\x1b[1;37m");
}

// Multi-node: a node whose start-up record is stale reads HISCORE.DAT again
// under the header lock and finds both passes done by another node, so play
// recorded since then survives; the lock is free afterwards.
TEST_F(Maintenance, MultiNodeDecidesAgainUnderTheLock) {
  players::ClosePlayerFile();
  AddPlayer("EVE", 300, 10);  // played after the other node's monthly pass
  players::OpenPlayerFile();
  session::GameConfig.MultiNode = true;

  LastRun("04/01/94", "04/01/94");  // what the other node has written
  HighScores.entries[1] = Entry("EVE TEST", "04/01/94", 1, 10, 300);
  SaveHighScores();
  HighScores.dayDate = "03/31/94";  // this node's start-up record, read before
  HighScores.monthDate = "03/01/94";
  session::SessionState.TodayText = "04/01/94";

  session::PrintAt(1, 3, Color::LightGray, Color::Black, "untouched");
  RunMaintenance(Progress::OnScreen);
  EXPECT_EQ(Cells(3, 1, 9), "untouched");
  EXPECT_EQ(StoredPlayer(1).totalMoney, 300);
  EXPECT_EQ(StoredPlayer(1).totalGames, 10);
  EXPECT_EQ(Names(StoredScores())[0], "EVE TEST");

  platform::DosFile other;
  platform::OpenFile(other, "KENOUSER.DAT", platform::openmode::ReadWriteDenyNone);
  EXPECT_TRUE(platform::LockRange(other, 0, players::kPlayerRecordSize));
  platform::CloseFile(other);
}

class CloseScreen : public ScoresDir {};

// The close screen writes the bulletins only when no existing bulletin was
// rewritten in this run.
TEST_F(CloseScreen, RefreshesOnlyWhenBulletinsWereNotWritten) {
  door::DoorSession.FirstName = "jOHN";
  door::DoorSession.TimeLimit = 42;
  CallerRecord(150, 1, 10);
  LoadHighScores();

  BulletinsWritten = true;
  ShowCloseScreen();
  EXPECT_FALSE(std::filesystem::exists("BULLETIN.ASC"));
  EXPECT_FALSE(std::filesystem::exists("BULLETIN.ANS"));

  BulletinsWritten = false;
  ShowCloseScreen();
  EXPECT_TRUE(std::filesystem::exists("BULLETIN.ASC"));
  EXPECT_TRUE(std::filesystem::exists("BULLETIN.ANS"));
  EXPECT_EQ(Cells(3, 1, 79), Centered("Thanks for Playing QOR Keno, John"));
  EXPECT_EQ(Cells(5, 1, 79), Centered("Please wait... Writing High Score Bulletins"));
  EXPECT_EQ(Cells(7, 1, 79), Centered("You have 42 Minutes Left"));
  EXPECT_EQ(Cells(10, 1, 79), Centered("Returning you to The Test BBS"));
  EXPECT_EQ(platform::CellAt(20, 3).attr, 15);
  EXPECT_EQ(platform::CellAt(20, 5).attr, 2);
  EXPECT_EQ(platform::CellAt(30, 10).attr, 11);
  EXPECT_EQ(platform::Screen.col, 1);
  EXPECT_EQ(platform::Screen.row, 13);
}

}  // namespace
