// Terminal detection: a local session, the reply wait, and a remote caller's
// answers to the ANSI and RIPscrip queries (in time, late, cut off, wrong),
// with the keys typed before the query thrown away.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "door/io/detect.h"
#include "door/io/serial.h"
#include "door/setup/door_session.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

using door::DoorSession;

constexpr std::string_view kAnsiQuery = "\x1b[6n\b \b\b \b\b \b\b \b";
constexpr std::string_view kRipQuery = "\x1b[!\b \b\b \b\b \b";
constexpr char kNoisyReport[] = "\x1b[1;1R\xff\0\x7f\x80 garbage";

TEST(TerminalDetection, LocalSessionHasAnsiAndNoRipWithoutAQuery) {
  EXPECT_TRUE(door::io::DetectAnsi());
  EXPECT_FALSE(door::io::DetectRip());
  EXPECT_EQ(platform::Screen.col, 1);  // nothing shown either
  EXPECT_EQ(platform::MonotonicMs(), 0);
}

TEST(TerminalDetection, WaitReplyGivesUpAfterItsTicks) {
  DoorSession.BaudRate = 2400;
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  EXPECT_EQ(door::io::WaitReply(3), -1);
  // 54 tick changes, at 18.2 a second.
  EXPECT_GE(platform::MonotonicMs(), 2900);
  EXPECT_LE(platform::MonotonicMs(), 3100);
  EXPECT_EQ(door::io::WaitReply(0), -1);
}

TEST(TerminalDetection, WaitReplyTakesAByteFromTheLine) {
  DoorSession.BaudRate = 2400;
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  platform::PushLineInput("\x13\x1b[");  // XOFF is not stored
  EXPECT_EQ(door::io::WaitReply(3), 27);
  EXPECT_EQ(door::io::WaitReply(3), '[');
  EXPECT_EQ(platform::MonotonicMs(), 0);
}

struct Answer {
  const char* name;
  bool rip;                // the RIPscrip query, else the ANSI one
  std::int32_t rate;
  std::int64_t at;         // ms after the query when the answer starts
  std::string bytes;       // the answer, one byte every 10 ms
  bool detected;
  std::string leftInRing;  // what stays for the program to read as keys
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class RemoteDetection : public testing::TestWithParam<Answer> {};

// The typed-ahead keys go, the query goes out (on both screens), the first
// byte decides, and an accepted answer is drained until a second of silence.
TEST_P(RemoteDetection, JudgesTheTerminalByTheFirstByteOfItsAnswer) {
  const Answer& a = GetParam();
  DoorSession.BaudRate = a.rate;
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  platform::PushLineInput("typed ahead");
  std::int64_t last = a.at;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) {
    last = a.at + 10 * static_cast<std::int64_t>(i);
    platform::PushLineInputAt(last, a.bytes.substr(i, 1));
  }

  const bool detected = a.rip ? door::io::DetectRip() : door::io::DetectAnsi();
  EXPECT_EQ(detected, a.detected);
  EXPECT_EQ(platform::TakeLineOutput(), a.rip ? kRipQuery : kAnsiQuery);
  if (a.detected) {
    // Drained: the ring is empty a second after the answer's last byte.
    EXPECT_GE(platform::MonotonicMs(), last + 930);
    EXPECT_LE(platform::MonotonicMs(), last + 1100);
  }
  platform::AdvanceClock(10000);  // a late answer has arrived by now
  std::string left;
  while (door::io::ByteWaiting()) left += static_cast<char>(door::io::ReceiveByte());
  EXPECT_EQ(left, a.leftInRing);
  EXPECT_EQ(platform::Screen.col, 1);  // the local copy wiped itself
}

INSTANTIATE_TEST_SUITE_P(
    Door, RemoteDetection,
    testing::Values(
        Answer{"CursorReport", false, 38400, 150, "\x1b[12;40R", true, ""},
        Answer{"CutOffReport", false, 38400, 150, "\x1b[1", true, ""},
        Answer{"WrongFirstByte", false, 38400, 150, "[12;40R", false, "12;40R"},
        Answer{"NoAnswer", false, 38400, 0, "", false, ""},
        Answer{"LateAt2400", false, 2400, 3200, "\x1b[1;1R", false, "\x1b[1;1R"},
        Answer{"LateButInTimeAt1200", false, 1200, 5500, "\x1b[1;1R", true, ""},
        Answer{"TooLateAt1200", false, 1200, 6200, "\x1b[1;1R", false, "\x1b[1;1R"},
        Answer{"RipVersion", true, 9600, 300, "RIPSCRIP015400", true, ""},
        Answer{"EscapeIsNoRip", true, 9600, 300, "\x1b[?1;2c", false, "[?1;2c"},
        Answer{"ReportWithNoiseAfterIt", false, 9600, 100, std::string(kNoisyReport, sizeof kNoisyReport - 1), true, ""}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// Carrier loss while waiting for the answer ends the run at once with exit
// code 0 and no message.
TEST(RemoteDetectionCarrier, LossDuringTheWaitEndsTheRunQuietly) {
  for (bool drain : {false, true}) {
    platform::ResetForTest();
    DoorSession.BaudRate = 2400;
    platform::UseScriptedLine();
    door::io::OpenPort(1);
    if (drain) platform::PushLineInputAt(100, "\x1b[1;1R");
    platform::SetScriptedCarrierLossAt(drain ? 500 : 1500);
    std::optional<platform::ProgramEnd> end;
    try {
      door::io::DetectAnsi();
    } catch (const platform::ProgramEnd& e) {
      end = e;
    }
    ASSERT_TRUE(end.has_value()) << drain;
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(platform::MonotonicMs(), drain ? 500 : 1500);
    EXPECT_EQ(platform::TakeLineOutput(), kAnsiQuery);  // nothing after the query
  }
}

}  // namespace
