// DoorExit at the end of a local session.
#include <gtest/gtest.h>

#include "door/io/output.h"
#include "door/io/shutdown.h"
#include "door/io/statusline.h"
#include "door/io/door_session.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "testing/door_start.h"

namespace {

using platform::Screen;
using platform::Blinking;
using platform::Color;

// DoorExit is added as an exit procedure before the door starts, so EndProgram(0) reaches it with
// a drawn status line and yellow on blue in force, both of which the test then sees undone.
void Session(int, char**) {
  platform::AddExitProc(door::io::DoorExit);
  platform::SetWindow(1, 1, 80, 23);
  testing_door::StartDoorNow();
  door::io::DrawStatusLine(true);
  door::io::SetColor(Color::Yellow, Color::Blue);
  door::io::SendText("still here");
  platform::EndProgram(0);
}

// After the run, rows 24-25 are blanks in attribute 7 and the door's row 1 text remains. The
// window is narrowed to rows 24-25, with the cursor at its first cell in attribute 7.
TEST(DoorExit, LeavesTheStatusRowsBlankAndTheCursorBelowTheDoor) {
  char name[] = "qorkeno";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(platform::RunProgram(Session, 1, argv), 0);
  for (int row = 24; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(platform::CellAt(col, row), (platform::Cell{' ', 7})) << col;
  EXPECT_EQ(platform::RowText(1).substr(0, 10), "still here");
  EXPECT_EQ(Screen.attr, 7);
  EXPECT_EQ(Screen.col, 1);
  EXPECT_EQ(Screen.row, 24);
  EXPECT_EQ(Screen.top, 24);
  EXPECT_EQ(Screen.bottom, 25);
}

}  // namespace
