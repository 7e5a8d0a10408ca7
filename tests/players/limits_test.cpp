// The play-limit rules: today's games, make-up days only, or the end of the
// run with the limit screen or the busted screen.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "player_fixture.h"
#include "players/limits.h"

namespace {

using namespace players;
using namespace players_test;
using session_test::Cells;

// Sets up a player directory with both LogOn and DebugOn set, so CheckPlayLimits writes its log
// line and its debug trace to QORKENO.1. JOHN SMITH is the player named in the stamp the cases
// expect.
class Limit : public PlayerDir {
 protected:
  void SetUp() override {
    PlayerDir::SetUp();
    session::GameConfig.LogOn = true;
    session::GameConfig.DebugOn = true;
    Player = NewPlayer("JOHN", "SMITH");
  }
};

// Play and MakeUpOnly return normally (code -1). The two screens end the run with code 2 and
// differ in which row carries "Please try again tomorrow...".
enum class Outcome { Play, MakeUpOnly, LimitScreen, BustedScreen };

// Pads the text with blanks to 79 columns, centred, so it can be compared with Cells(row, 1, 79).
std::string Centered(std::string_view text) { return support::FitCenter(text, 79, ' '); }

// With the fixture's 10 games a day and extra days after the 20th, used-up games give make-up play
// only after the 20th, only when the last date on is today, and only with make-up days left. Money
// of 0 gives the busted screen, and -3 gives the limit screen even with games left.
TEST_F(Limit, ThreeVerdictsWithTheirLogLinesAndTraces) {
  struct Case {
    const char* what;
    int gamesLeft;
    std::int32_t money;
    int today;
    bool savedToday;
    std::uint8_t daysLeft;
    Outcome outcome;
  };
  for (const Case& c : {
           Case{"games left, 1 dollar", 10, 1, 25, false, 2, Outcome::Play},
           Case{"games left, 0 dollars", 10, 0, 25, false, 2, Outcome::BustedScreen},
           Case{"games left, -3 dollars", 10, -3, 25, false, 2, Outcome::LimitScreen},
           Case{"used up today, the 25th", 0, 50, 25, true, 2, Outcome::MakeUpOnly},
           Case{"used up today, the 21st", 0, 50, 21, true, 1, Outcome::MakeUpOnly},
           Case{"used up today, the 20th", 0, 50, 20, true, 2, Outcome::LimitScreen},
           Case{"used up on another day", 0, 50, 25, false, 2, Outcome::LimitScreen},
           Case{"no make-up allowance", 0, 50, 25, true, 0, Outcome::LimitScreen},
           Case{"used up today and broke", 0, 0, 25, true, 2, Outcome::BustedScreen},
       }) {
    SCOPED_TRACE(c.what);
    // Removes the log first, so each case reads only the lines it wrote itself.
    std::remove("QORKENO.1");
    session::SessionStateRecord& s = session::SessionState;
    // Clears the session record so no case inherits another's state.
    s = session::SessionStateRecord{};
    // For today 25 this gives "03/25/94", which a savedToday case copies into lastDateOn.
    s.TodayText = "03/" + std::to_string(c.today) + "/94";
    s.PlayDay = static_cast<std::int16_t>(c.today);
    Player.totalMoney = c.money;
    Player.days[c.today].gamesLeft = static_cast<std::uint8_t>(c.gamesLeft);
    Player.lastDateOn = c.savedToday ? s.TodayText : "03/19/94";
    Player.daysLeft = c.daysLeft;
    platform::ResetScreen();
    // The stamp's date and time come from this clock, not from TodayText.
    platform::UseSettableClock(1994, 3, 7, 9, 5, 9);

    PlayVerdict verdict = PlayVerdict::TodaysGames;
    // TurnAway runs only on NothingLeft, and EndingOf catches the run's end, so the verdict is
    // checked in every case.
    const Ending end = EndingOf([&verdict] {
      verdict = CheckPlayLimits();
      if (verdict == PlayVerdict::NothingLeft) TurnAway();
    });
    const std::string log = ReadWholeFile("QORKENO.1");
    const std::string stamp = "03/07/94 9:05:09 a.m. User John Smith has used up all plays for today";
    const std::size_t trace = log.find("Debug Info for Determining Play Status:\r\n");
    EXPECT_NE(trace, std::string::npos);
    // Searching again past the first match must find nothing, which proves there is exactly one
    // trace block.
    EXPECT_EQ(log.find("Debug Info", trace + 1), std::string::npos);  // one block
    switch (c.outcome) {
      case Outcome::Play:
        EXPECT_EQ(end.code, -1);
        EXPECT_EQ(verdict, PlayVerdict::TodaysGames);
        EXPECT_EQ(log.find("User John"), std::string::npos);
        break;
      case Outcome::MakeUpOnly:
        EXPECT_EQ(end.code, -1);
        EXPECT_EQ(verdict, PlayVerdict::MakeUpDaysOnly);
        // Make-up play logs the stamp with no "Exiting..."; the extra 2 bytes cover the CRLF.
        EXPECT_EQ(log.substr(0, stamp.size() + 2), stamp + "\r\n");
        EXPECT_NE(log.find("      No Play Today : TRUE\r\n               Done : FALSE\r\n"), std::string::npos);
        EXPECT_EQ(platform::RowText(3), std::string(80, ' '));  // nothing on the screen
        break;
      case Outcome::LimitScreen:
      case Outcome::BustedScreen:
        EXPECT_EQ(end.code, 2);
        EXPECT_EQ(verdict, PlayVerdict::NothingLeft);
        // The 15 extra bytes are ".  Exiting..." (13 bytes) plus the CRLF.
        EXPECT_EQ(log.substr(0, stamp.size() + 15), stamp + ".  Exiting...\r\n");
        EXPECT_LT(log.find("Exiting..."), trace);  // the trace follows the log line...
        EXPECT_NE(log.find("      No Play Today : TRUE\r\n               Done : TRUE\r\n"),
                  std::string::npos);  // ...and shows the verdict as the two marks
        // Each screen must show the line on its own row only: row 10 for busted, row 5 for the
        // limit screen.
        EXPECT_EQ(Cells(10, 1, 79) == Centered("Please try again tomorrow..."),
                  c.outcome == Outcome::BustedScreen);
        EXPECT_EQ(Cells(5, 1, 79) == Centered("Please try again tomorrow..."),
                  c.outcome == Outcome::LimitScreen);
        break;
    }
  }
}

TEST_F(Limit, LimitScreenRestatesTheRules) {
  session::GameConfig.GamesPerDay = 10;
  session::GameConfig.GamesPerDayText = "10";
  session::GameConfig.TotalExtraDays = 5;
  session::GameConfig.ExtraStartDay = 20;
  const Ending end = EndingOf([] { ShowLimitScreen(); });
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(Cells(3, 1, 79), Centered("You can only play 10 Games per day"));
  EXPECT_EQ(Cells(4, 1, 79), Centered("and play 5 extra days after the 20th of the month"));
  EXPECT_EQ(Cells(5, 1, 79), Centered("Please try again tomorrow..."));
  EXPECT_EQ(Cells(7, 1, 79), Centered("Returning you to The Test BBS"));
  // Column 34 lies inside both centred lines: bright white (15) on the rule line and yellow (14)
  // on the returning line.
  EXPECT_EQ(platform::CellAt(34, 3).attr, 15);
  EXPECT_EQ(platform::CellAt(34, 7).attr, 14);
  // The screen leaves the cursor at the start of row 13.
  EXPECT_EQ(platform::Screen.row, 13);
  EXPECT_EQ(platform::Screen.col, 1);

  struct Case {
    int day;
    const char* text;
  };
  // Covers the edge cases of the suffix: 11 takes "th" although it ends in 1, while 22 and 23 take
  // "nd" and "rd".
  for (const Case& c : {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{11, "11th"}, Case{22, "22nd"},
                        Case{23, "23rd"}}) {
    session::GameConfig.ExtraStartDay = static_cast<std::int16_t>(c.day);
    EndingOf([] { ShowLimitScreen(); });
    EXPECT_EQ(Cells(4, 1, 79), Centered("and play 5 extra days after the " + std::string(c.text) + " of the month"));
  }
}

TEST_F(Limit, BustedScreenShowsTheBlinkingBlock) {
  // A mixed-case first name is shown in the greeting as "John".
  door::DoorSession.FirstName = "jOHN";
  const Ending end = EndingOf([] { ShowBustedScreen(); });
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(Cells(2, 1, 79), Centered("Sorry, John..."));
  const std::string rows[] = {
      std::string(56, ' '),
      "  ╥  ┬ ╓──┐ ╥  ┬    ╥─┐  ╥  ┬  ╓─┐ ╓─╥─┐ ╥──┐ ╥──┐ ╥ ╥  "_cp,
      "  ╙──┤ ║  │ ║  │    ╟─┴┐ ║  │  ╙─┐   ║   ╟─   ║  │ ║ ║  "_cp,
      "  ╙──┘ ╙──┘ ╙──┘    ╨──┘ ╙──┘ ╙──┘   ╨   ╨──┘ ╨──┘ o o  "_cp,
      std::string(56, ' '),
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cells(4 + i, 12, 56), rows[i]);
    // 15 + 16 * 12 = 0xCF: the blink bit 0x80, red background bits 0x40 and bright white
    // foreground 15. The block spans columns 12 to 67, and columns 11 and 68 stay plain 15.
    EXPECT_EQ(platform::CellAt(12, 4 + i).attr, 15 + 16 * 12);  // white on blinking red
    EXPECT_EQ(platform::CellAt(67, 4 + i).attr, 15 + 16 * 12);
    EXPECT_EQ(platform::CellAt(11, 4 + i).attr, 15);
    EXPECT_EQ(platform::CellAt(68, 4 + i).attr, 15);
  }
  EXPECT_EQ(Cells(10, 1, 79), Centered("Please try again tomorrow..."));
  EXPECT_EQ(Cells(12, 1, 79), Centered("Returning you to The Test BBS"));
  EXPECT_EQ(platform::CellAt(34, 12).attr, 14);
}

}  // namespace
