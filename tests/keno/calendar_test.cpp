// The make-up days calendar: its layout, the playable marks and the day prompt.
#include <gtest/gtest.h>

#include <vector>

#include "door/io/serial.h"
#include "keno/calendar.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "session/config.h"
#include "session/session_fixture.h"
#include "session/state.h"
#include "support/dates.h"

namespace {

using session_test::Cells;

// Fixture for the calendar tests. Every test below relies on the mark rules that follow from this
// state: a day before today is playable unless it has been played, today is playable, and a later
// day is not.
class Calendar : public session_test::GameDir {
 protected:
  // Today is the 15th of the month; days 3 and 9 have been played.
  void SetUp() override {
    GameDir::SetUp();
    // The clock's time is the one written into the QORKENO.1 log line that
    // WrongEntriesAreAnsweredUntilAPlayableDay expects, so changing it changes that expected text.
    platform::UseSettableClock(1994, 12, 15, 9, 5, 9);
    session::SessionState.TodayText = "12/15/94";
    session::SessionState.PlayDay = 15;
    players::Player.days[3].played = 1;
    players::Player.days[9].played = 1;
  }
};

// Expected rows are written with UTF-8 box characters and converted here to code page 437, the
// bytes the screen cells hold.
std::string Cp(std::string_view utf8) { return platform::Utf8ToCp437(utf8); }

TEST_F(Calendar, DaysInMonth) {
  struct Case {
    int month, year, days;
  };
  // The 1900 case expects 29 days, so the rule being checked is divisibility by four alone.
  for (const Case& c : {Case{2, 1996, 29}, Case{2, 1995, 28}, Case{2, 1900, 29}, Case{1, 1994, 31},
                        Case{4, 1994, 30}, Case{12, 1994, 31}})
    EXPECT_EQ(keno::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST_F(Calendar, DecemberOf1994StartsOnAThursday) {
  // WeekDay counts Sunday as 1, so 5 puts the 1st in the fifth column, Th.
  ASSERT_EQ(support::WeekDay(1994, 12, 1), 5);
  keno::DrawCalendar(12, 1994, 5, 31);
  // The grid starts at column 23 after 22 blanks, and "Dec 1994" starts at column 37 after 36
  // blanks, which is the cell checked for white below.
  const std::string indent(22, ' ');
  // Worked marks: 3 and 9 show x because they were played, 15 (today) shows o, and every day from
  // 16 on shows x.
  const std::vector<std::string> rows = {
      std::string(36, ' ') + "Dec 1994",
      indent + Cp("┌──────────────────────────────────┐"),
      indent + Cp("│ S    M    Tu   W    Th   F    S  │"),
      indent + Cp("├────┬────┬────┬────┬────┬────┬────┤"),
      indent + Cp("│    │    │    │    │ 1 o│ 2 o│ 3 x│"),
      indent + Cp("├────┼────┼────┼────┼────┼────┼────┤"),
      indent + Cp("│ 4 o│ 5 o│ 6 o│ 7 o│ 8 o│ 9 x│10 o│"),
      indent + Cp("├────┼────┼────┼────┼────┼────┼────┤"),
      indent + Cp("│11 o│12 o│13 o│14 o│15 o│16 x│17 x│"),
      indent + Cp("├────┼────┼────┼────┼────┼────┼────┤"),
      indent + Cp("│18 x│19 x│20 x│21 x│22 x│23 x│24 x│"),
      indent + Cp("├────┼────┼────┼────┼────┼────┼────┤"),
      indent + Cp("│25 x│26 x│27 x│28 x│29 x│30 x│31 x│"),
      indent + Cp("└────┴────┴────┴────┴────┴────┴────┘"),
      "",
      "",
      std::string(25, ' ') + "x means the day is not playable",
      std::string(20, ' ') + "o means the day is available to be played",
  };
  // Entry i is screen row 2 + i, padded with blanks to the full 80 columns, so stray characters to
  // the right also fail the test.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    EXPECT_EQ(platform::RowText(2 + i), rows[static_cast<std::size_t>(i)] +
                                            std::string(80 - rows[static_cast<std::size_t>(i)].size(), ' '))
        << "row " << 2 + i;

  // Colours: the frame light cyan, the heading white, "o" days light green, "x" days light red.
  EXPECT_EQ(platform::CellAt(37, 2).attr, 15);
  // Column 23 of row 3 is the frame's top-left corner, and column 25 of row 4 is the S of the
  // weekday heading.
  EXPECT_EQ(platform::CellAt(23, 3).attr, 11);
  EXPECT_EQ(platform::CellAt(25, 4).attr, 15);
  EXPECT_EQ(platform::CellAt(58, 4).attr, 11);
  // Each day cell is five columns wide, starting at column 24, so Thursday covers 44-47 with its
  // bar at 48, and Saturday covers 54-57.
  for (int col = 44; col <= 47; ++col) EXPECT_EQ(platform::CellAt(col, 6).attr, 10);  // " 1 o"
  EXPECT_EQ(platform::CellAt(48, 6).attr, 11);
  for (int col = 54; col <= 57; ++col) EXPECT_EQ(platform::CellAt(col, 6).attr, 12);  // " 3 x"
  // Column 26 of row 18 is the legend's x, and column 21 of row 19 is its o.
  EXPECT_EQ(platform::CellAt(26, 18).attr, 12);
  EXPECT_EQ(platform::CellAt(21, 19).attr, 10);
}

TEST_F(Calendar, WeeksStartOnSundayRows) {
  struct Case {
    int month, year;
    std::string firstWeek, lastWeek;
    int bottomRow;
  };
  // May 1994 starts on a Sunday; July 1994 takes six weeks.
  for (const Case& c : {Case{5, 1994, "│ 1 o│ 2 o│ 3 x│ 4 o│ 5 o│ 6 o│ 7 o│", "│29 x│30 x│31 x│    │    │    │    │", 15},
                        Case{7, 1994, "│    │    │    │    │    │ 1 o│ 2 o│", "│31 x│    │    │    │    │    │    │", 17}}) {
    SCOPED_TRACE(c.month);
    // Cleared for each case, so the shorter May grid is never read with leftovers from another
    // drawing.
    platform::ResetScreen();
    keno::DrawCalendar(c.month, c.year, support::WeekDay(c.year, c.month, 1), keno::DaysInMonth(c.month, c.year));
    EXPECT_EQ(Cells(6, 23, 36), Cp(c.firstWeek));
    EXPECT_EQ(Cells(c.bottomRow - 1, 23, 36), Cp(c.lastWeek));
    EXPECT_EQ(Cells(c.bottomRow, 23, 36), Cp("└────┴────┴────┴────┴────┴────┴────┘"));
  }
}

// The prompt in a remote session, so that the messages, wiped after their
// pause, can be read from what the caller received.
class CalendarPrompt : public Calendar {
 protected:
  void SetUp() override {
    Calendar::SetUp();
    platform::UseScriptedLine();
    door::DoorSession.BaudRate = 38400;
    door::DoorSession.ComPort = 1;
    door::io::OpenPort(1);
    // Logging, a days-played count of 2 and the bulletins flag are set so that the tests can see a
    // chosen day log a line, raise the count and clear the flag.
    session::GameConfig.LogOn = true;
    session::SessionState.DaysPlayed = 2;
    scores::BulletinsWritten = true;
  }

  // The complaints the caller was shown, in order.
  static std::vector<std::string> Complaints(const std::string& sent) {
    // Every offset is tried, so the complaints come out in the order the caller received them.
    std::vector<std::string> found;
    for (std::size_t at = 0; at < sent.size(); ++at)
      for (const char* message : {"Invalid day entered!", "You cannot play that day!"})
        if (sent.compare(at, std::string_view(message).size(), message) == 0) found.emplace_back(message);
    return found;
  }
};

TEST_F(CalendarPrompt, WrongEntriesAreAnsweredUntilAPlayableDay) {
  std::vector<std::string> prompts;
  // Records the prompt row and the message row each time input is awaited, which gives one entry
  // per answer.
  session_test::Script().onPrompt = [&] { prompts.push_back(Cells(20, 30, 20) + "|" + Cells(22, 30, 25)); };
  // 16 is a later day and 3 was played, so both are refused as unplayable. 0, 32, "099" and an
  // empty entry are invalid, and 10 is accepted. "099" is answered as invalid, unlike "99".
  session_test::Answer({"16\r", "3\r", "0\r", "32\r", "099\r", "\r", "10\r"});
  const bool chosen = keno::ChooseMakeUpDay();

  const std::string sent = platform::TakeLineOutput();
  EXPECT_EQ(Complaints(sent), (std::vector<std::string>{"You cannot play that day!", "You cannot play that day!",
                                                        "Invalid day entered!", "Invalid day entered!",
                                                        "Invalid day entered!", "Invalid day entered!"}));
  // Every prompt is asked afresh, the last message wiped.
  ASSERT_EQ(prompts.size(), 7u);
  for (const std::string& p : prompts) EXPECT_EQ(p, "Enter Make Up Day > |" + std::string(25, ' '));

  const session::SessionStateRecord& s = session::SessionState;
  EXPECT_EQ(s.PlayDay, 10);
  EXPECT_TRUE(chosen);
  EXPECT_FALSE(scores::BulletinsWritten);
  EXPECT_EQ(s.DaysPlayed, 3);
  EXPECT_EQ(session_test::ReadWholeFile("QORKENO.1"),
            "12/15/94 9:05:09 a.m. User John Smith displayed make up days calendar\r\n");
}

TEST_F(CalendarPrompt, NinetyNineEndsThePlay) {
  session_test::Answer({"99\r"});
  const bool chosen = keno::ChooseMakeUpDay();
  const session::SessionStateRecord& s = session::SessionState;
  // Ending with 99 returns false and leaves the day, the count and the flag as they were, with no
  // complaint shown.
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(scores::BulletinsWritten);
  EXPECT_EQ(s.PlayDay, 15);
  EXPECT_EQ(s.DaysPlayed, 2);
  EXPECT_TRUE(Complaints(platform::TakeLineOutput()).empty());
}

}  // namespace
