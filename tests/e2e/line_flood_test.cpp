// A caller who floods the line, on a pseudo-terminal, a stdio socket and a
// telnet socket: the time limit still ends the call on time, a hang-up ends it
// at once, the sysop's F9 still ends the door, and a flood of XOFF holds the
// output without the door spinning, but only until the caller's time is up.
// The flood is a thread that writes as fast as the line takes it while the
// test reads what the door sends.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/harness.h"
#include "e2e/session_steps.h"
#include "testing/flood.h"

namespace e2e {
namespace {

using testing_flood::Flood;
using Clock = std::chrono::steady_clock;

// Keys the main menu ignores.
constexpr std::string_view kIgnoredKeys = "x";
// Telnet commands and no data: NOP, DO TERMINAL-TYPE (refused once), a
// terminal-type subnegotiation and GO AHEAD.
const std::string kTelnetCommands = "\xFF\xF1\xFF\xFD\x18\xFF\xFA\x18\x01\xFF\xF0\xFF\xF9";

// The demo DOOR.SYS gives the caller one minute instead of sixty.
void OneMinuteLeft(const GameDir& dir) {
  std::string dropFile = dir.Read("DOOR.SYS");
  const std::size_t at = dropFile.find("\r\n3600\r\n60\r\n");
  ASSERT_NE(at, std::string::npos) << dropFile;
  dropFile.replace(at, 12, "\r\n60\r\n1\r\n");
  dir.Write("DOOR.SYS", dropFile);
}

// What reached the caller's terminal (telnet commands taken out).
const std::string& Received(const Caller& caller) { return caller.data(); }

void ReachTheMenu(Door& door, Caller& caller) {
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23, 20000)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, " ", "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  ASSERT_TRUE(WaitUntilIdle(door, caller)) << "the door does not wait at the menu";
}

// ---------------------------------------------------------------------------
// The time limit: with one minute in the drop file and the clock running ten
// times fast, the limit falls due six seconds after the door started its
// clock. The door asks the RIPscrip query just after that, so the caller sees
// the query at most 6 s before the limit; "within a second of program time"
// is 100 ms here.

enum class Line { PseudoTerminal, StdioSocket, TelnetSocket };

struct TimeCase {
  const char* name;
  Line line;
  std::string flood;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

class TimeIsUp : public testing::TestWithParam<TimeCase> {
 protected:
  void FloodUntilTheEnd(Clock::time_point started, Door& door, Caller& caller) {
    // The first query: the door's clock for the caller has started.
    ASSERT_TRUE(WaitUntil(door, caller, [&] { return Received(caller).find("\x1b[!") != std::string::npos; }, 20000));
    const auto query = Clock::now();
    ReachTheMenu(door, caller);
    if (HasFatalFailure()) return;

    Flood flood(caller.fd(), GetParam().flood);
    const auto ended = [&] { return Received(caller).find("Sorry, your time has expired!") != std::string::npos; };
    ASSERT_TRUE(WaitUntil(door, caller, ended, 20000)) << caller.screen().Text();
    const auto seen = Clock::now();
    const double secondsAfterQuery = std::chrono::duration<double>(seen - query).count();
    EXPECT_LE(secondsAfterQuery, 6.1) << "ended more than a second of program time after the limit";
    EXPECT_GE(std::chrono::duration<double>(seen - started).count(), 5.95) << "ended before the limit";
    EXPECT_GT(flood.sent(), 100000u) << "no flood reached the door";
    flood.Stop();
    ExpectEnd(door, 0, &caller, kDeadlineMs);
  }
};

TEST_P(TimeIsUp, EndsAFloodingCallerWithinASecondOfTheLimit) {
  GameDir dir;
  OneMinuteLeft(dir);
  if (HasFailure()) return;
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = std::string(kSessionDate) + " x10";
  const auto started = Clock::now();
  switch (GetParam().line) {
    case Line::PseudoTerminal: {
      Caller caller;
      options.env = {{"QORKENO_COM1", caller.slavePath()}};
      Door door(options);
      FloodUntilTheEnd(started, door, caller);
      EXPECT_TRUE(door.screen().Contains("Sorry, your time has expired!")) << door.screen().Text();
      break;
    }
    case Line::StdioSocket:
    case Line::TelnetSocket: {
      const bool stdio = GetParam().line == Line::StdioSocket;
      Call call(stdio ? LineKind::Stdio : LineKind::Socket, options, stdio ? Caller::Wire::Plain : Caller::Wire::Telnet);
      FloodUntilTheEnd(started, call.door(), call.caller());
      break;
    }
  }
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

INSTANTIATE_TEST_SUITE_P(Flood, TimeIsUp,
                         testing::Values(TimeCase{"KeysOnAPseudoTerminal", Line::PseudoTerminal, "x"},
                                         TimeCase{"KeysOnAStdioSocket", Line::StdioSocket, "x"},
                                         TimeCase{"KeysOnATelnetSocket", Line::TelnetSocket, "x"},
                                         TimeCase{"TelnetCommands", Line::TelnetSocket, kTelnetCommands}),
                         [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

// Brings the caller to the menu, where `before` (if given) runs, then floods
// the line with `pattern` until a megabyte has gone; `stop` ends the call (the
// flood going on or not, as it wants). The door must be gone within two
// seconds, with exit code 0 and the lock file removed.
void FloodThenEnd(const GameDir& dir, Door& door, Caller& caller, std::string_view pattern,
                  const std::function<void(Flood&)>& stop, const std::function<void()>& before = nullptr) {
  ReachTheMenu(door, caller);
  if (testing::Test::HasFatalFailure()) return;
  if (before) before();
  Flood flood(caller.fd(), pattern);
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return flood.sent() > 1000000; }, 30000)) << "the door takes no more";
  stop(flood);
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return !door.running(); }, 2000)) << "the door goes on";
  flood.Stop();
  ExpectEnd(door, 0, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

// The flood ends in a hang-up: the door notices at once, whatever it still
// holds of the flood.
TEST(Flood, EndingInAHangupEndsTheRunAtOnce) {
  const auto hangUp = [](Caller& caller) {
    return [&caller](Flood& flood) {
      flood.Stop();
      caller.Hangup();
    };
  };
  {
    SCOPED_TRACE("pseudo-terminal");
    GameDir dir;
    Caller caller;
    Door door(caller.DoorOptions(dir, kSessionDate));
    FloodThenEnd(dir, door, caller, kIgnoredKeys, hangUp(caller));
    EXPECT_TRUE(door.screen().Contains("Loss of Carrier Detected!  Returning to BBS!")) << door.screen().Text();
  }
  {
    SCOPED_TRACE("stdio socket");
    GameDir dir;
    RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
    options.fakeDate = kSessionDate;
    Call call(LineKind::Stdio, options);
    FloodThenEnd(dir, call.door(), call.caller(), kIgnoredKeys, hangUp(call.caller()));
  }
}

// The sysop's F9 in the middle of a flood ends the door promptly.
TEST(Flood, SysopsF9EndsTheDoor) {
  GameDir dir;
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  FloodThenEnd(dir, door, caller, kIgnoredKeys, [&](Flood&) { door.Send(kF9); });
  ExpectTerminalRestored(door);
}

// A flood of XOFF and no XON while the door has a screen to send: the output
// stays held through the flood and after it, without the door spinning; any
// other byte lets it go on, and a hang-up still ends the run.
TEST(Flood, XoffWithoutXonHoldsTheOutput) {
  GameDir dir;
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  std::size_t shown = 0;
  const auto askForHelpHeld = [&] {
    caller.Type("i\x13", &door);
    shown = caller.wire().size();
  };
  FloodThenEnd(dir, door, caller, "\x13", [&](Flood& flood) {
    flood.Stop();
    EXPECT_NE(dir.Read("QORKENO.1").find("viewed instructions"), std::string::npos);
    EXPECT_EQ(caller.wire().size(), shown) << "output went on under XOFF";
    ASSERT_TRUE(WaitUntilIdle(door, caller)) << "the door does not wait once the flood is over";
    const double cpuBefore = ProcessCpuMs(door.pid());
    EXPECT_FALSE(WaitUntil(door, caller, [&] { return caller.wire().size() > shown; }, 1000));
    EXPECT_LT(ProcessCpuMs(door.pid()) - cpuBefore, 300) << "the XOFF wait spins";
    caller.Type("z", &door);
    EXPECT_TRUE(CallerSees(door, caller, "[C]ontinue, [S]top, [N]onstop", 0)) << caller.screen().Text();
    caller.Hangup();
  }, askForHelpHeld);
}

// XOFF and nothing more, with one minute in the drop file and the clock ten
// times fast: the output is held only until the caller's time is up, then it
// goes on and the call ends as any call whose time is up.
TEST(Flood, XoffWithoutXonHoldsTheOutputOnlyUntilTheTimeIsUp) {
  GameDir dir;
  OneMinuteLeft(dir);
  if (HasFailure()) return;
  Caller caller;
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = std::string(kSessionDate) + " x10";
  options.env = {{"QORKENO_COM1", caller.slavePath()}};
  Door door(options);
  ReachTheMenu(door, caller);
  if (HasFatalFailure()) return;
  caller.Type("i\x13", &door);
  const auto ended = [&] { return Received(caller).find("Sorry, your time has expired!") != std::string::npos; };
  ASSERT_TRUE(WaitUntil(door, caller, ended, 20000)) << caller.screen().Text();
  ExpectEnd(door, 0, &caller, kDeadlineMs);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

}  // namespace
}  // namespace e2e
