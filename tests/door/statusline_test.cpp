// The status line cells in both variants, and what drawing it leaves alone.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "door/io/statusline.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "testing/door_start.h"

namespace {

using door::DoorSession;
using door::io::DrawStatusLine;
using platform::CellAt;
using platform::RowText;
using platform::Screen;

// An 80-column row of blanks with texts placed at their columns.
std::string Row(std::vector<std::pair<int, std::string>> parts) {
  // Columns are 1-based, hence col - 1. The row stays 80 long only while each text ends by column
  // 80.
  std::string row(80, ' ');
  for (const auto& [col, text] : parts) row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return row;
}

class StatusLine : public testing::Test {
 protected:
  // The cursor at 7,9 and attribute 0x1E stand for the door's own output state, which
  // ExpectDoorStateKept compares after each draw.
  void SetUp() override {
    platform::SetWindow(1, 1, 80, 23);
    testing_door::StartDoorNow();
    DoorSession.UserName = "Joe Caller";
    DoorSession.DoorTitle = "QOR Keno v1.0";
    DoorSession.SecurityLevel = 10;
    DoorSession.TimeLimit = 60;
    // The door's own state, which the status line must leave as it was.
    platform::GotoWindowXY(7, 9);
    Screen.attr = 0x1E;
  }
  void ExpectDoorStateKept() {
    EXPECT_EQ(Screen.col, 7);
    EXPECT_EQ(Screen.row, 9);
    EXPECT_EQ(Screen.attr, 0x1E);
    EXPECT_EQ(Screen.top, 1);
    EXPECT_EQ(Screen.bottom, 23);
    EXPECT_EQ(Screen.left, 1);
    EXPECT_EQ(Screen.right, 80);
    EXPECT_TRUE(Screen.cursorVisible);
  }
};

// Five minutes into a 60-minute limit gives Time On 5 and Time Left 55. With BaudRate at its
// default the connection shows as (LOCAL).
TEST_F(StatusLine, CallerData) {
  platform::AdvanceClock(5 * 60 * 1000);
  DrawStatusLine(true);
  EXPECT_EQ(RowText(24), Row({{2, "Joe Caller "}, {34, "QOR Keno v1.0"}, {66, "Time On  :   5"}}));
  EXPECT_EQ(RowText(25), Row({{2, "Security Level: 10"}, {33, "[HOME] For Help"}, {52, "(LOCAL)"},
                              {66, "Time Left : 55"}}));
  for (int row = 24; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(CellAt(col, row).attr, 0x70) << col << "," << row;
  ExpectDoorStateKept();
}

// Odd lengths centre exactly: (LOCAL) covers 52-58 and (300) covers 53-57, both around 55. Even
// lengths start a column left: (2400) covers 52-57. The blank before each text shows no digit of
// an earlier, wider rate is left behind.
TEST_F(StatusLine, ConnectionCentredOnColumn55) {
  struct Case {
    int rate;
    std::string text;
    int col;
  };
  for (const Case& c : std::vector<Case>{
           {0, "(LOCAL)", 52}, {2400, "(2400)", 52}, {14400, "(14400)", 52}, {300, "(300)", 53}}) {
    DoorSession.BaudRate = c.rate;
    DrawStatusLine(true);
    EXPECT_EQ(RowText(25).substr(static_cast<std::size_t>(c.col - 1), c.text.size()), c.text) << c.rate;
    EXPECT_EQ(RowText(25)[static_cast<std::size_t>(c.col - 2)], ' ') << c.rate;
  }
}

// Row() expects blanks everywhere but the key list, so every character of the earlier caller data
// must have been overwritten.
TEST_F(StatusLine, KeyListAfterTheCallerDataLeavesNothingOfIt) {
  DrawStatusLine(true);
  DoorSession.StatusHelp = 1;
  DrawStatusLine(true);
  EXPECT_EQ(RowText(24), Row({{2, "[F6] Take 5 Minutes"}, {30, "[ALT]+[D] Drop To DOS"}, {65, "[F9] Quit Door"}}));
  EXPECT_EQ(RowText(25), Row({{2, "[F7] Give 5 Minutes"}, {30, "[F10] Chat Mode"}}));
  ExpectDoorStateKept();
}

// DrawStatusLine(false) rewrites only the time fields. substr(65, 14) is columns 66-79, and the
// 'S' planted at column 60 surviving shows the rows were not cleared.
TEST_F(StatusLine, TimesRefreshInPlaceWithoutClearing) {
  DrawStatusLine(true);
  CellAt(60, 24).ch = 'S';
  platform::AdvanceClock(12 * 60 * 1000);
  DrawStatusLine(false);
  EXPECT_EQ(RowText(24).substr(65, 14), "Time On  :  12");
  EXPECT_EQ(RowText(25).substr(65, 14), "Time Left : 48");
  EXPECT_EQ(CellAt(60, 24).ch, 'S');
}

// With StatusLineOn 0, row 24 keeps its blanks in attribute 7 and the hidden cursor stays hidden.
TEST_F(StatusLine, OffDrawsNothingAndLeavesTheCursorShape) {
  DoorSession.StatusLineOn = 0;
  Screen.cursorVisible = false;
  DrawStatusLine(true);
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(CellAt(1, 24).attr, 7);
  EXPECT_FALSE(Screen.cursorVisible);
}

// "Time Left :-100" is 15 characters from column 66, ending exactly at 80. The 100-character name
// is cut so the title still starts at column 34, and a blank row 23 shows the window never
// scrolled.
TEST_F(StatusLine, WideFieldsAreCutAtColumn80AndNeverScroll) {
  DoorSession.TimeLimit = -100;
  DoorSession.UserName = std::string(100, 'N');
  DrawStatusLine(true);
  EXPECT_EQ(RowText(25).substr(65), "Time Left :-100");
  EXPECT_EQ(RowText(25).substr(0, 17), " Security Level: ");
  EXPECT_EQ(RowText(24).substr(0, 10), " NNNNNNNNN");
  EXPECT_EQ(RowText(24).substr(33, 13), "QOR Keno v1.0");
  EXPECT_EQ(RowText(23), std::string(80, ' '));
  ExpectDoorStateKept();
}

}  // namespace
