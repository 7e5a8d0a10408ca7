// The debug trace blocks appended to the node's log.
#include <gtest/gtest.h>

#include <filesystem>

#include "player_fixture.h"
#include "players/trace.h"

namespace {

using namespace players;
using namespace players_test;

// A fixture with a fixed record and session day, so every field of a trace block has a known
// value; debugging is switched on so the writers produce blocks.
class Trace : public PlayerDir {
 protected:
  void SetUp() override {
    PlayerDir::SetUp();
    session::GameConfig.DebugOn = true;  // logging itself stays off
    Player = NewPlayer("JOHN", "SMITH", 135);
    Player.lastDateOn = "03/12/94";
    Player.daysLeft = 5;
    Player.daysPlayed = 1;
    Player.totalGames = 5;
    // Each day slot is printed as its two values in order; days 1 and 2 differ from the default 10
    // 0, so the summary row shows that each slot is printed as set.
    Player.days[1] = {0, 0};
    Player.days[2] = {10, 1};
    Player.days[12] = {5, 1};
    session::SessionState.TodayText = "03/12/94";
    session::SessionState.PlayDay = 12;
    session::SessionState.DaysPlayed = 1;
  }
};

// Ends every line with CR LF, as the trace blocks in the log do.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The part both blocks share: the record's fields, then days 1 to 31 each right-aligned in three
// columns, then each day's two values, with day 12 at 5 1 and days 1 and 2 as set.
std::string Summary() {
  std::string days, slots;
  for (int d = 1; d <= 31; ++d) days += support::FitRight(std::to_string(d), 3, ' ');
  slots = "  0 0" + std::string("  10 1");
  for (int d = 3; d <= 31; ++d) slots += d == 12 ? "  5 1" : "  10 0";
  return Lines({std::string(67, '-'), "          User Name : JOHN SMITH", "       Last Date On : 03/12/94",
                "  Days Left Last On : 5", "  Total Days Played : 1", "        Total Games : 5",
                "        Total Money : 135", days, slots});
}

TEST_F(Trace, PlayStatusBlock) {
  WritePlayStatusTrace(PlayVerdict::MakeUpDaysOnly);
  EXPECT_EQ(ReadWholeFile("QORKENO.1"),
            Lines({std::string(67, '-'), "Debug Info for Determining Play Status:"}) + Summary() +
                Lines({"       Current Date : 03/12/94", "               Date : 03/07/94",
                       "      Ext Start Day : 20", "      Total Ext Day : 5", "      No Play Today : TRUE",
                       "               Done : FALSE"}));
}

// The log already holds a line, so the block must follow it rather than replace it.
TEST_F(Trace, SaveBlockAppendsToTheLog) {
  session_test::WriteWholeFile("QORKENO.1", "earlier\r\n");
  WriteSaveTrace();
  EXPECT_EQ(ReadWholeFile("QORKENO.1"),
            "earlier\r\n" + Lines({std::string(67, '-'), "Debug Info at User Record Save Time:"}) + Summary() +
                Lines({"     Current Date : 03/12/94", "Current Play Date : 12", "Total Days Played : 1",
                       "    Ext Start Day : 20", "    Total Ext Day : 5"}));
}

TEST_F(Trace, SavesOfTheRecordAreTraced) {
  OpenPlayerFile();
  // The new record's block shows 100 money, the starting amount the record is created with.
  LogOn("ANN LEE");  // created: a block with the new record
  // Game number 4 means three games were played, which the second block shows as its total games.
  session::SessionState.GameNumber = 4;
  players::Player.totalMoney = 85;
  RecordDayOfPlay();  // a block with the day's update
  const std::string log = ReadWholeFile("QORKENO.1");
  const std::size_t created = log.find("Debug Info at User Record Save Time:");
  // Searching from just past the first block finds only the later save's block.
  const std::size_t saved = log.find("Debug Info at User Record Save Time:", created + 1);
  ASSERT_NE(saved, std::string::npos);
  EXPECT_NE(log.find("User Name : ANN LEE\r\n"), std::string::npos);
  EXPECT_NE(log.find("Total Money : 100\r\n", created), std::string::npos);
  EXPECT_NE(log.find("Total Money : 85\r\n", saved), std::string::npos);
  EXPECT_NE(log.find("        Total Games : 3\r\n", saved), std::string::npos);
}

TEST_F(Trace, NothingWithoutDebugging) {
  session::GameConfig.DebugOn = false;
  // Logging alone writes no trace; only debugging does.
  session::GameConfig.LogOn = true;
  WritePlayStatusTrace(PlayVerdict::TodaysGames);
  WriteSaveTrace();
  EXPECT_FALSE(std::filesystem::exists("QORKENO.1"));
}

}  // namespace
