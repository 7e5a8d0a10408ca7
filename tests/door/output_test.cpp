// Door output as the local screen shows it, with ANSI on and off.
#include <gtest/gtest.h>

#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/screen.h"
#include "testing/door_start.h"

namespace {

using namespace door::io;
using door::DoorSession;
using platform::CellAt;
using platform::Blinking;
using platform::Color;
using platform::Screen;

// Fixture: the door's window is rows 1-23, so rows 24 and 25 stay free for the status lines that
// some tests read.
class DoorOutput : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetWindow(1, 1, 80, 23);
    testing_door::StartDoorNow();
    // Row 24 of the status line shows this name, which the ClearScreen test reads back.
    DoorSession.UserName = "Joe Caller";
  }
};

TEST_F(DoorOutput, AnsiOffSendsPlainTextOnly) {
  DoorSession.AnsiOn = 0;
  SendText("xyz");
  SetColor(Color::Yellow, Color::Blue);
  GotoXY(5, 12);
  // With ANSI off, SetColor and GotoXY send nothing: the colour stays 7 and the cursor stays just
  // past "xyz", at column 4.
  EXPECT_EQ(Screen.attr, 7);
  EXPECT_EQ(Screen.col, 4);
  EXPECT_EQ(Screen.row, 1);

  SendLine("abc");
  EXPECT_EQ(platform::RowText(1).substr(0, 6), "xyzabc");
  EXPECT_EQ(Screen.col, 1);
  EXPECT_EQ(Screen.row, 2);
  EXPECT_EQ(Screen.attr, 7);

  ClearScreen();  // a form feed
  EXPECT_EQ(platform::RowText(1), std::string(80, ' '));
  EXPECT_EQ(Screen.row, 1);
  EXPECT_EQ(platform::RowText(25).substr(51, 7), "(LOCAL)");
}

TEST_F(DoorOutput, SendLineKeepsTheColourAcrossTheLineEnd) {
  SetColor(Color::Yellow, Color::Blue);
  SendLine("abc");
  // 0x1E is yellow (14) plus 16 times blue (1).
  EXPECT_EQ(CellAt(1, 1), (platform::Cell{'a', 0x1E}));
  EXPECT_EQ(Screen.attr, 0x1E);
  EXPECT_EQ(Screen.col, 1);
  EXPECT_EQ(Screen.row, 2);
  SendLine("");
  EXPECT_EQ(Screen.row, 3);
}

TEST_F(DoorOutput, LineEndOnTheLastRowScrollsInBlack) {
  GotoXY(1, 23);
  SetColor(Color::Yellow, Color::Blue);
  SendLine("abc");
  // The line end on row 23 scrolls "abc" up to row 22, and the new row 23 is blank in 0x07 even
  // though the current colour is still 0x1E.
  EXPECT_EQ(CellAt(1, 22), (platform::Cell{'a', 0x1E}));
  EXPECT_EQ(CellAt(1, 23), (platform::Cell{' ', 0x07}));
  EXPECT_EQ(CellAt(80, 23), (platform::Cell{' ', 0x07}));
  EXPECT_EQ(Screen.attr, 0x1E);
}

TEST_F(DoorOutput, GotoXYMovesTheLocalCursor) {
  GotoXY(5, 12);
  EXPECT_EQ(Screen.col, 5);
  EXPECT_EQ(Screen.row, 12);
  GotoXY(80, 1);
  EXPECT_EQ(Screen.col, 80);
  EXPECT_EQ(Screen.row, 1);
  // Row 24 is outside the 23-row window, so the cursor stays on row 1.
  GotoXY(1, 24);  // the status line is not the door's
  EXPECT_EQ(Screen.row, 1);
}

TEST_F(DoorOutput, SavedColourRestoresExactly) {
  SetColor(Color::LightRed, Blinking(Color::Black));
  // LightRed is 12 and a blinking black background adds 0x80, giving 0x8C.
  EXPECT_EQ(Screen.attr, 0x8C);
  EXPECT_EQ(GetForeground(), Color::LightRed);
  EXPECT_EQ(GetBackground(), Blinking(Color::Black));
  // Every one of the 256 fore/back pairs must come back exactly through GetForeground and
  // GetBackground, with another colour set in between.
  for (int fore = 0; fore < 16; ++fore)
    for (int back = 0; back < 16; ++back) {
      SetColor(static_cast<Color>(fore), static_cast<Color>(back));
      const Color f = GetForeground(), b = GetBackground();
      SetColor(Color::Cyan, Color::Green);
      SetColor(f, b);
      ASSERT_EQ(Screen.attr, fore + 16 * back) << fore << " on " << back;
    }
}

TEST_F(DoorOutput, BeepSoundsLocallyOnlyInALocalSession) {
  Beep();
  EXPECT_EQ(Screen.bells, 1u);
  DoorSession.BaudRate = 2400;
  Beep();
  // At 2400 bit/s the bell is not sounded locally and the cursor does not move.
  EXPECT_EQ(Screen.bells, 1u);
  EXPECT_EQ(Screen.col, 1);
}

TEST_F(DoorOutput, ClearScreenRedrawsTheStatusLineWithoutClearingIt) {
  SendText("abc\x1b[10;10Hxyz");
  // A marker on the status row shows that ClearScreen redraws that row over what is there without
  // blanking it first.
  CellAt(60, 24) = platform::Cell{'S', 0x70};
  ClearScreen();
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(platform::RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(Screen.col, 1);
  EXPECT_EQ(Screen.row, 1);
  EXPECT_EQ(platform::RowText(24).substr(1, 11), "Joe Caller ");
  EXPECT_EQ(CellAt(60, 24).ch, 'S');
}

}  // namespace
