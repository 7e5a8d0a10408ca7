// Terminal detection in a local session, and the reply wait.
#include <gtest/gtest.h>

#include "door/io/detect.h"
#include "door/io/serial.h"
#include "platform/line.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace {

TEST(TerminalDetection, LocalSessionHasAnsiAndNoRipWithoutAQuery) {
  EXPECT_TRUE(door::io::DetectAnsi());
  EXPECT_FALSE(door::io::DetectRip());
  EXPECT_EQ(platform::Screen.col, 1);  // nothing shown either
  EXPECT_EQ(platform::MonotonicMs(), 0);
}

TEST(TerminalDetection, WaitReplyGivesUpAfterItsTicks) {
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  EXPECT_EQ(door::io::WaitReply(3), -1);
  // 54 tick changes, at 18.2 a second.
  EXPECT_GE(platform::MonotonicMs(), 2900);
  EXPECT_LE(platform::MonotonicMs(), 3100);
  EXPECT_EQ(door::io::WaitReply(0), -1);
}

TEST(TerminalDetection, WaitReplyTakesAByteFromTheLine) {
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  platform::PushLineInput("\x13\x1b[");  // XOFF is not stored
  EXPECT_EQ(door::io::WaitReply(3), 27);
  EXPECT_EQ(door::io::WaitReply(3), '[');
  EXPECT_EQ(platform::MonotonicMs(), 0);
}

}  // namespace
