// ReadLine: the keys typed, what is kept and what both screens show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/io/lineinput.h"
#include "door/io/door_session.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "testing/door_start.h"

namespace {

using door::io::ReadLine;
using platform::RowText;
using platform::Screen;

class LineInput : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetWindow(1, 1, 80, 23);
    testing_door::StartDoorNow();
  }
};

TEST_F(LineInput, Editing) {
  struct Case {
    std::string keys;
    std::string line;
    std::string shown;  // row 1 afterwards
  };
  const std::vector<Case> cases = {
      {"\r", "", ""},
      {"\b\b\r", "", ""},
      {"ab\bc\r", "ac", "ac"},
      {"abc\b\b\b\bx\r", "x", "x"},
      {"a\x1b" "b\r", "a\x1b" "b", "a\x1b" "b"},
      {"abc\x7f\r", "abc\x7f", "ab"},  // DEL is kept; locally it erases
      // The cursor keys type nothing (their scan codes would be H, P, K, M).
      {std::string("1\0H\0P\0K\0M2\r", 11), "12", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::ResetForTest();
    SetUp();
    platform::PushKeys(c.keys);
    EXPECT_EQ(ReadLine(), c.line);
    EXPECT_EQ(RowText(1), c.shown + std::string(80 - c.shown.size(), ' '));
    EXPECT_EQ(Screen.col, 1);
    EXPECT_EQ(Screen.row, 2);
  }
}

TEST_F(LineInput, TheTwoHundredFiftySixthKeyIsEchoedButNotKept) {
  platform::PushKeys(std::string(255, 'a') + "bc\r");
  EXPECT_EQ(ReadLine(), std::string(255, 'a'));
  // 257 characters echoed: rows 1-3 full, 17 on row 4, then the line end.
  EXPECT_EQ(RowText(4).substr(0, 18), std::string(15, 'a') + "bc ");
  EXPECT_EQ(Screen.row, 5);
}

}  // namespace
