// The sysop's local keys, the screen copies, and repainting from a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/io/output.h"
#include "door/io/sysop.h"
#include "door/io/door_session.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

using namespace door::io;
using door::DoorSession;
using platform::CellAt;
using platform::ExtendedKey;
using platform::Screen;
namespace scan = platform::scan;

TEST(SysopKeys, ReadLocalKeyCarriesOutCommands) {
  struct Case {
    std::string keys;
    int result;
    int timeLimit;
    int statusHelp;
  };
  const std::vector<Case> cases = {
      {"a", 'a', 60, 0},
      {"\x1b", 27, 60, 0},
      {std::string(ExtendedKey(scan::F6)), 0, 55, 0},
      {std::string(ExtendedKey(scan::F7)), 0, 65, 0},
      {std::string(ExtendedKey(scan::Home)), 0, 60, 1},
      {std::string(ExtendedKey(scan::F10)) + "\x1b", 0, 60, 0},  // a chat, closed at once
      {std::string(ExtendedKey(scan::AltD)), 0, 60, 0},
      {std::string(ExtendedKey(0)), 0, 60, 0},
  };
  for (const Case& c : cases) {
    DoorSession.TimeLimit = 60;
    DoorSession.StatusHelp = 0;
    platform::UseScriptedKeys();
    platform::PushKeys(c.keys);
    EXPECT_EQ(ReadLocalKey().ch, c.result) << c.keys;
    EXPECT_EQ(DoorSession.TimeLimit, c.timeLimit) << c.keys;
    EXPECT_EQ(DoorSession.StatusHelp, c.statusHelp) << c.keys;
    EXPECT_FALSE(platform::ScriptedKeysLeft());
  }
  EXPECT_FALSE(InChat());
}

TEST(SysopKeys, TimeLimitNeverWrapsRound) {
  DoorSession.TimeLimit = -32766;
  platform::PushKeys(ExtendedKey(scan::F6));
  ReadLocalKey();
  EXPECT_EQ(DoorSession.TimeLimit, -32768);
}

TEST(ScreenCopies, RectangleRoundTrip) {
  CellAt(3, 2) = {'a', 0x1E};
  CellAt(5, 3) = {'b', 0x4F};
  const std::string copy = SaveScreenRect(3, 2, 5, 3);
  EXPECT_EQ(copy.size(), 12u);
  RestoreScreenRect(10, 10, 12, 11, copy);
  EXPECT_EQ(CellAt(10, 10), (platform::Cell{'a', 0x1E}));
  EXPECT_EQ(CellAt(12, 11), (platform::Cell{'b', 0x4F}));
}

class Resend : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetWindow(1, 1, 80, 23);
    // A screen of every colour, full to the last cell of row 23.
    for (int row = 1; row <= 23; ++row)
      for (int col = 1; col <= 80; ++col)
        CellAt(col, row) = {static_cast<std::uint8_t>('A' + (col + row) % 26),
                            static_cast<std::uint8_t>(((col / 7) * 16 + row) & 0x7F)};
    copy = SaveScreenRect(1, 1, 80, 25);
  }
  std::string copy;
};

TEST_F(Resend, RepaintsRowsOneTo23ExceptTheLastTwoCells) {
  ClearScreen();
  ResendScreen(copy);
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= (row == 23 ? 78 : 80); ++col)
      ASSERT_EQ(CellAt(col, row), (platform::Cell{static_cast<std::uint8_t>(copy[((row - 1) * 80 + col - 1) * 2]),
                                                  static_cast<std::uint8_t>(copy[((row - 1) * 80 + col - 1) * 2 + 1])}))
          << col << "," << row;
  EXPECT_EQ(CellAt(79, 23).ch, ' ');
  EXPECT_EQ(CellAt(80, 23).ch, ' ');
  EXPECT_EQ(Screen.col, 79);
  EXPECT_EQ(Screen.row, 23);
}

TEST_F(Resend, WithoutAnsiOnlyTheCharacters) {
  DoorSession.AnsiOn = 0;
  ClearScreen();
  Screen.attr = 0x07;
  ResendScreen(copy);
  EXPECT_EQ(CellAt(1, 1), (platform::Cell{static_cast<std::uint8_t>(copy[0]), 0x07}));
  EXPECT_EQ(CellAt(40, 12).attr, 0x07);
  EXPECT_EQ(Screen.attr, 0x07);
}

TEST_F(Resend, ShortCopyStopsWhereItEnds) {
  ClearScreen();
  ResendScreen(copy.substr(0, 160));
  EXPECT_EQ(CellAt(80, 1).ch, static_cast<std::uint8_t>(copy[158]));
  EXPECT_EQ(CellAt(1, 2).ch, ' ');
}

}  // namespace
