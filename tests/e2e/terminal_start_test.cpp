// A caller's first second on a pseudo-terminal line: the terminal's answers
// judged in one round trip (an ANSI terminal, one that answers RIPscrip too,
// one that answers neither), a drop file saying no graphics for a terminal
// that answers ANSI, and a drop file naming no port (COM0) with a rate.
//
// The times are measured, not raced: the bounds below are far from both the
// figure expected (well under half a second, three seconds for a refusal)
// and the old one (four seconds, six for a refusal), so a busy machine does
// not fail them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Terminal {
  const char* name;
  bool rip;
};

void PrintTo(const Terminal& t, std::ostream* os) { *os << t.name; }

class TitleAfterDetection : public testing::TestWithParam<Terminal> {};

TEST_P(TitleAfterDetection, ComesWithoutWaitingOutTheQueries) {
  GameDir dir;
  Caller caller;
  caller.AnswerRip(GetParam().rip);
  const auto start = Clock::now();
  Door door(caller.DoorOptions(dir, kSessionDate));
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23)) << caller.screen().Text();
  const double seconds = SecondsSince(start);
  RecordProperty("seconds_to_title", std::to_string(seconds));
  std::printf("      %s: title %.3f s after the start\n", GetParam().name, seconds);
  EXPECT_LT(seconds, 2.0);
  // Both queries went out, RIPscrip first; a RIPscrip terminal got its start command.
  const std::string& out = caller.wire();
  ASSERT_NE(out.find("\x1b[!"), std::string::npos);
  EXPECT_LT(out.find("\x1b[!"), out.find("\x1b[6n"));
  EXPECT_EQ(out.find("!|1K|w0000000000|w0000270O12|#|#|#") != std::string::npos, GetParam().rip);
  caller.Hangup();
  ExpectEnd(door, 0, &caller);
}

INSTANTIATE_TEST_SUITE_P(Door, TitleAfterDetection,
                         testing::Values(Terminal{"AnsiTerminal", false}, Terminal{"RipAndAnsiTerminal", true}),
                         [](const testing::TestParamInfo<Terminal>& info) { return std::string(info.param.name); });

// A terminal that answers neither query is refused after one wait of three
// seconds (at 38400 bit/s), not two.
TEST(TerminalStart, SilentTerminalIsRefusedAfterOneWait) {
  GameDir dir;
  Caller caller;
  caller.AnswerQueries(false);
  const auto start = Clock::now();
  Door door(caller.DoorOptions(dir, kSessionDate));
  ASSERT_TRUE(CallerSees(door, caller, "does not support ANSI controls", 0, 20000)) << caller.screen().Text();
  const double seconds = SecondsSince(start);
  std::printf("      refused %.3f s after the start\n", seconds);
  EXPECT_GE(seconds, 3.0);
  EXPECT_LT(seconds, 5.0);
  ExpectEnd(door, 2, &caller);
}

// DOOR.SYS says no graphics ("NG" on line 20), but the terminal answers the
// ANSI query: the caller gets the title positioned and in colour.
TEST(TerminalStart, NoGraphicsInTheDropFileButAnAnsiAnswer) {
  GameDir dir;
  std::string doorSys = dir.Read("DOOR.SYS");
  const std::size_t at = doorSys.find("\r\nGR\r\n");
  ASSERT_NE(at, std::string::npos);
  doorSys.replace(at, 6, "\r\nNG\r\n");
  dir.Write("DOOR.SYS", doorSys);
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23)) << caller.screen().Text();
  const Screen s = caller.screen();
  EXPECT_TRUE(s.Contains("Copyright (C) 1994 QOR Software", 17)) << s.Text();
  EXPECT_EQ(s.At(29, 23).fg, 11) << "the title's prompt is light cyan";
  EXPECT_NE(caller.wire().find("\x1b[2J"), std::string::npos);
  caller.Hangup();
  ExpectEnd(door, 0, &caller);
}

// A drop file naming COM0 with a rate is a local session: the game is played
// on the sysop's terminal (no line is opened), where it would once have
// ended at once on a line that is not there.
TEST(TerminalStart, ComZeroWithARateIsALocalSession) {
  GameDir dir;
  std::string config = dir.Read("QORKENO.CFG");
  ASSERT_EQ(config.rfind("GAP\r\n", 0), 0u);
  dir.Write("QORKENO.CFG", "RBBS\r\n" + config.substr(5));
  dir.Write("DORINFO1.DEF",
            "QOR Demo BBS\r\nDemo\r\nSysop\r\nCOM0\r\n2400 BAUD,N,8,1\r\n0\r\nJANE\r\nDOE\r\nSPRINGFIELD\r\n1\r\n30\r\n60\r\n");
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = kSessionDate;
  Door door(options);
  ASSERT_TRUE(door.WaitForText("Press a key to continue", 23)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("(LOCAL)", 25)) << door.screen().Row(25);
  PastTitleToMenu(door);
  if (HasFailure()) return;
  EndWithF9(door);
}

}  // namespace
}  // namespace e2e
