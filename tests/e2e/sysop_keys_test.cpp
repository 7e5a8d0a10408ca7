// The sysop's chat and shell keys in a local session on a pseudo-terminal of
// 80 x 25, as the sysop presses them on an xterm.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

constexpr std::string_view kF10 = "\x1b[21~";
constexpr std::string_view kAltD = "\x1b" "d";
constexpr std::string_view kEsc = "\x1b";

// The first difference between the door's part of two pictures (rows 1-23,
// row 23 up to column 78, glyphs and colours) and the cursor, or "".
std::string Difference(const Screen& expected, const Screen& actual) {
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= (row == 23 ? 78 : 80); ++col) {
      const Cell& e = expected.At(col, row);
      const Cell& a = actual.At(col, row);
      if (e.glyph != a.glyph || e.fg != a.fg || e.bg != a.bg || e.blink != a.blink) {
        std::ostringstream out;
        out << "cell " << col << "," << row << ": '" << a.glyph << "' " << a.fg << "/" << a.bg << ", expected '"
            << e.glyph << "' " << e.fg << "/" << e.bg;
        return out.str();
      }
    }
  if (expected.cursorCol != actual.cursorCol || expected.cursorRow != actual.cursorRow)
    return "cursor at " + std::to_string(actual.cursorCol) + "," + std::to_string(actual.cursorRow);
  return "";
}

// Waits until the door's part of the screen is `expected` again; the last
// difference seen when the deadline passes.
std::string WaitForPicture(Door& door, const Screen& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
  for (;;) {
    const std::string difference = Difference(expected, door.screen());
    if (difference.empty() || std::chrono::steady_clock::now() > deadline) return difference;
    door.WaitForText("\x01", 0, 100);  // reads what comes meanwhile
  }
}

// F10 opens the split screen, the sysop's typing shows in the upper half in
// white, ESC brings back the screen exactly as it was.
TEST(SysopChat, F10OpensTheChatAndEscRestoresTheScreen) {
  GameDir dir;
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  const Screen before = door.screen();

  door.Send(kF10);
  ASSERT_TRUE(door.WaitForText("[ Chat Mode ]", 11)) << door.screen().Text();
  EXPECT_EQ(door.Row(11).find("═"), 0u) << door.Row(11);
  door.Send("Hello caller\rsecond line");
  ASSERT_TRUE(door.WaitForText("second line", 2)) << door.screen().Text();
  EXPECT_EQ(door.Row(1), "Hello caller");
  EXPECT_EQ(door.At(1, 1).fg, 15);
  EXPECT_EQ(door.Row(12), "");

  door.Send(kEsc);
  EXPECT_EQ(WaitForPicture(door, before), "") << door.screen().Text();
  EndWithF9(door);
}

// Alt+D gives the sysop a shell on the terminal in its normal mode, in the
// game directory; `exit` brings back the door's screen as it was.
TEST(SysopShell, AltDGivesTheSysopAShellAndExitReturns) {
  GameDir dir;
  RunOptions options = LocalSession(dir);
  options.env = {{"COMSPEC", "/bin/sh"}};
  Door door(options);
  ReachMenu(door);
  if (HasFailure()) return;
  const Screen before = door.screen();

  door.Send(kAltD);
  ASSERT_TRUE(door.WaitForText("Type EXIT to return to the door.....", 1)) << door.screen().Text();
  door.Send("stty -a > mode.txt; echo SHELL-$((6*7))\r");
  ASSERT_TRUE(door.WaitForText("SHELL-42")) << door.screen().Text();
  const std::string mode = dir.Read("mode.txt");
  EXPECT_NE(mode.find(" icanon"), std::string::npos) << mode;
  EXPECT_NE(mode.find(" echo "), std::string::npos) << mode;

  door.Send("exit\r");
  EXPECT_EQ(WaitForPicture(door, before), "") << door.screen().Text();
  // The door reads keys again: Home shows the key list.
  door.Send(kHome);
  EXPECT_TRUE(door.WaitForText("[ALT]+[D] Drop To DOS", 24)) << door.Row(24);
  EndWithF9(door);
}

}  // namespace
}  // namespace e2e
