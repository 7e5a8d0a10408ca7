// Snapshots of the local screen: a round trip, and repainting both screens
// from one.
#include "door/io/snapshot.h"

#include <gtest/gtest.h>

#include "door/io/door_session.h"
#include "door/io/output.h"
#include "platform/screen.h"

namespace {

using namespace door::io;
using door::DoorSession;
using platform::Cell;
using platform::CellAt;
using platform::Screen;

// Characters(2, 3, 5) reads row 2 from column 3 to 5, here 'a' and two blanks, while At takes
// column then row.
TEST(Snapshot, RoundTripOfTheLocalScreen) {
  CellAt(3, 2) = {'a', 0x1E};
  CellAt(5, 3) = {'b', 0x4F};
  platform::GotoWindowXY(7, 4);
  const ScreenSnapshot copy = TakeSnapshot();
  EXPECT_EQ(copy.Characters(2, 3, 5), "a  ");
  EXPECT_EQ(copy.At(5, 3), (Cell{'b', 0x4F}));

  // ClearWindow blanks both cells, so only RestoreLocalScreen can bring them and the cursor at 7,4
  // back. Equality with a fresh snapshot shows nothing else differs.
  platform::ClearWindow();
  RestoreLocalScreen(copy);
  EXPECT_EQ(CellAt(3, 2), (Cell{'a', 0x1E}));
  EXPECT_EQ(CellAt(5, 3), (Cell{'b', 0x4F}));
  EXPECT_EQ(platform::WindowX(), 7);
  EXPECT_EQ(platform::WindowY(), 4);
  EXPECT_TRUE(TakeSnapshot() == copy);
}

// Every cell of rows 1-23 differs from a blank screen. For example, column 14, row 3 gets 'A' + 17
// = 'R' with attribute (2 * 16 + 3) & 0x7F = 0x23, and the mask keeps each attribute below 0x80.
class Resend : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetWindow(1, 1, 80, 23);
    // A screen of every colour, full to the last cell of row 23.
    for (int row = 1; row <= 23; ++row)
      for (int col = 1; col <= 80; ++col)
        CellAt(col, row) = {static_cast<std::uint8_t>('A' + (col + row) % 26),
                            static_cast<std::uint8_t>(((col / 7) * 16 + row) & 0x7F)};
    copy = TakeSnapshot();
  }
  ScreenSnapshot copy;
};

// Columns 79 and 80 of row 23 stay blank, and the cursor ends at column 79 of row 23, not past the
// last painted cell.
TEST_F(Resend, RepaintsRowsOneTo23ExceptTheLastTwoCells) {
  ClearScreen();
  ResendScreen(copy);
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= (row == 23 ? 78 : 80); ++col) ASSERT_EQ(CellAt(col, row), copy.At(col, row)) << col << "," << row;
  EXPECT_EQ(CellAt(79, 23).ch, ' ');
  EXPECT_EQ(CellAt(80, 23).ch, ' ');
  EXPECT_EQ(Screen.col, 79);
  EXPECT_EQ(Screen.row, 23);
}

// With AnsiOn 0 no colours reach the screen, so each cell takes the attribute in force (0x07), and
// that attribute is unchanged afterwards.
TEST_F(Resend, WithoutAnsiOnlyTheCharacters) {
  DoorSession.AnsiOn = 0;
  ClearScreen();
  Screen.attr = 0x07;
  ResendScreen(copy);
  EXPECT_EQ(CellAt(1, 1), (Cell{copy.At(1, 1).ch, 0x07}));
  EXPECT_EQ(CellAt(40, 12).attr, 0x07);
  EXPECT_EQ(Screen.attr, 0x07);
}

}  // namespace
