// The door as today's BBS software starts it: a telnet caller on a socket
// named in DOOR32.SYS (the door does the telnet work), the same socket with
// the telnet handling off (the BBS does it and passes the bytes through), a
// caller on standard input and output (the BBS does it), also with a
// DOOR32.SYS whose handle is -1, a caller whose terminal speaks UTF-8,
// handles that are no connection, and a pipe that closes mid-screen.
//
// The caller's terminal is the harness's Caller, a telnet client where the
// wire is telnet.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/session_steps.h"
#include "platform/cp437.h"

namespace e2e {
namespace {

// After the 20th a caller who has played the day is offered make-up days,
// whose calendar prompt echoes every key it reads.
constexpr const char* kLateDate = "1994-03-25 20:00:00";

const std::string kWillEcho = "\xFF\xFB\x01";
const std::string kWillSga = "\xFF\xFB\x03";
const std::string kDontTtype = "\xFF\xFE\x18";
const std::string kDontNaws = "\xFF\xFE\x1F";
// What a telnet client says first: DO SUPPRESS-GO-AHEAD, WILL TERMINAL-TYPE,
// WILL NAWS.
const std::string kClientHello = "\xFF\xFD\x03\xFF\xFB\x18\xFF\xFB\x1F";

// A help file with a byte 255 (CP437's non-breaking space) on one line.
const std::string kHelp = "QOR Keno help for the line test\r\nA 255 between the bars: |\xFF|\r\nEnd of help\r\n";

// The demo game directory with three games a day and the help file above.
void PrepareGameDir(const GameDir& dir) {
  ThreeGamesADay(dir);
  dir.Write("QORKENO.HLP", kHelp);
}

// door32.sys hands over the descriptor `handle` as a telnet socket (comm type 2).
void WriteDoor32Sys(const GameDir& dir, int handle) {
  dir.Write("door32.sys", "2\r\n" + std::to_string(handle) +
                              "\r\n38400\r\nQOR Demo BBS\r\n1\r\nJohn Q Public\r\nJohnny\r\n30\r\n60\r\n1\r\n1\r\n");
}

// The configuration names DOOR32 as the BBS type, and door32.sys the handle.
void UseDoor32(const GameDir& dir, int handle) {
  std::string config = dir.Read("QORKENO.CFG");
  ASSERT_EQ(config.rfind("GAP\r\n", 0), 0u) << config;
  dir.Write("QORKENO.CFG", "DOOR32" + config.substr(3));
  WriteDoor32Sys(dir, handle);
}

// A call on the evening of the 25th through a DOOR32.SYS socket: the sysop
// starts the door (on a pseudo-terminal) with the settings in `env`, and the
// test plays the caller on the socket's other end.
Call Door32Call(const GameDir& dir, std::vector<std::pair<std::string, std::string>> env, Caller::Wire wire,
                Caller::Charset charset = Caller::Charset::Cp437) {
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = kLateDate;
  options.env = std::move(env);
  return Call(LineKind::Socket, options, wire, charset, [&dir](RunOptions&, int doorEnd) { UseDoor32(dir, doorEnd); });
}

// The evening of a caller on the 25th: the help file (with its 255), a day of
// three games with the computer's picks, the make-up calendar (a 255 typed,
// echoed and rubbed out), then leaving. `doubled` is how the door's 255 looks
// on the wire.
void PlayAnEvening(Door& door, Caller& caller, const std::string& doubled) {
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23, 20000)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, " ", "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "i", "Press a key to continue...", 0)) << caller.screen().Text();
  EXPECT_NE(caller.data().find("|\xFF|"), std::string::npos) << "the help file's 255";
  EXPECT_NE(caller.wire().find("|" + doubled + "|"), std::string::npos);
  ASSERT_TRUE(Press(door, caller, " ", "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();

  ASSERT_TRUE(Press(door, caller, "p", "Messages", 8)) << caller.screen().Text();
  const int settled = PlayComputerPicksUntil(door, caller, "Would You Like To Play Make Up Days?");
  ASSERT_NE(settled, -1) << caller.screen().Text();
  EXPECT_EQ(settled, 3);

  ASSERT_TRUE(Press(door, caller, "y", "Enter Make Up Day >", 20)) << caller.screen().Text();
  // A 255 typed at the prompt (the cursor placed after the prompt's last
  // line) is read as one key and echoed once.
  ASSERT_TRUE(WaitUntil(door, caller, [&] {
    const Screen s = caller.screen();
    return s.Contains("Enter 99 to exit", 21) && s.cursorRow == 20 && s.cursorCol == 50;
  })) << caller.screen().Text();
  const std::size_t data = caller.data().size(), wire = caller.wire().size();
  caller.Type("\xFF");
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return caller.screen().cursorCol > 50; })) << caller.screen().Text();
  EXPECT_EQ(caller.screen().cursorCol, 51);
  const auto count255 = [](std::string_view bytes) { return std::count(bytes.begin(), bytes.end(), '\xFF'); };
  EXPECT_EQ(count255(caller.data().substr(data)), 1);
  EXPECT_EQ(count255(caller.wire().substr(wire)), static_cast<long>(doubled.size()));
  // Rubbed out, the line holds only 99: no complaint about the day.
  caller.Type("\b99\r");
  ASSERT_TRUE(CallerSees(door, caller, "Would You Like To View The Scores?", 23)) << caller.screen().Text();
  EXPECT_EQ(caller.data().find("Invalid day entered!"), std::string::npos);
  ASSERT_TRUE(Press(door, caller, "n", "Thanks for Playing QOR Keno, John", 3)) << caller.screen().Text();
}

void ExpectANormalEnd(Door& door, Caller& caller, const GameDir& dir) {
  ExpectEnd(door, 0, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  const std::string log = dir.Read("QORKENO.1");
  EXPECT_NE(log.find("User John Q Public played Games for day 25"), std::string::npos) << log;
  EXPECT_NE(log.find("User John Q Public exited QOR Keno normally"), std::string::npos) << log;
}

TEST(BbsLine, TelnetCallerOnADoor32Socket) {
  GameDir dir;
  PrepareGameDir(dir);
  Call call = Door32Call(dir, {}, Caller::Wire::Telnet);
  if (HasFailure()) return;
  Door& door = call.door();
  Door& sysop = door;  // the door's terminal is the sysop's
  Caller& caller = call.caller();
  caller.SendWire(kClientHello);
  // The sysop's terminal shows the session, with the connection's rate.
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return sysop.Row(25).find("(38400)") != std::string::npos; }))
      << sysop.Row(25);

  PlayAnEvening(door, caller, "\xFF\xFF");
  if (HasFailure()) return;
  ExpectANormalEnd(door, caller, dir);
  // The door's offers and its refusals of the client's offers, each once.
  EXPECT_EQ(caller.commands(), (std::vector<std::string>{kWillEcho, kWillSga, kDontTtype, kDontNaws}));
  EXPECT_EQ(caller.wire().substr(0, 6), kWillEcho + kWillSga);
}

// QORKENO_TELNET=off, as under a BBS that does the telnet work on the
// caller's connection and hands the door a socket of its own: the caller gets
// no telnet command and every 255 once, and a 255 the caller types is a key
// (PlayAnEvening sees it echoed once).
TEST(BbsLine, TelnetOffOnADoor32Socket) {
  GameDir dir;
  PrepareGameDir(dir);
  Call call = Door32Call(dir, {{"QORKENO_TELNET", "off"}}, Caller::Wire::Plain);
  if (HasFailure()) return;
  Door& door = call.door();
  Caller& caller = call.caller();

  PlayAnEvening(door, caller, "\xFF");
  if (HasFailure()) return;
  ExpectANormalEnd(door, caller, dir);
  const std::string& wire = caller.wire();
  EXPECT_EQ(std::count(wire.begin(), wire.end(), Caller::kIac), 2) << "the help file's 255 and the typed one's echo";
  for (std::size_t i = wire.find(Caller::kIac); i != std::string::npos; i = wire.find(Caller::kIac, i + 1))
    EXPECT_LT(static_cast<std::uint8_t>(wire[i + 1]), 240) << "a telnet command at byte " << i;
}

// Standard input and output are the line (a socket, but no telnet on it): no
// sysop terminal, nothing doubled, and nothing on standard error.
void PlayOnStandardInputAndOutput(const GameDir& dir) {
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = kLateDate;
  Call call(LineKind::Stdio, options);
  Door& door = call.door();
  Caller& caller = call.caller();

  PlayAnEvening(door, caller, "\xFF");
  if (testing::Test::HasFailure()) return;
  ExpectANormalEnd(door, caller, dir);
  EXPECT_EQ(caller.screen().Row(25), "") << "a status line reached the caller";
  EXPECT_EQ(caller.wire().find("\xFF\xFB"), std::string::npos) << "telnet on standard output";
  EXPECT_EQ(door.stderrText(), "");
}

TEST(BbsLine, CallerOnStandardInputAndOutput) {
  GameDir dir;
  PrepareGameDir(dir);
  if (HasFailure()) return;
  PlayOnStandardInputAndOutput(dir);
}

// A BBS that passes the caller on standard input and output may still write
// DOOR32.SYS, with comm type 2 and handle -1: with QORKENO_COM1=stdio the
// handle is no concern of the door.
TEST(BbsLine, StdioCallerWithADoor32SysOfHandleMinusOne) {
  GameDir dir;
  PrepareGameDir(dir);
  UseDoor32(dir, -1);
  if (HasFailure()) return;
  PlayOnStandardInputAndOutput(dir);
}

// QORKENO_CHARSET=utf8: the caller's UTF-8 terminal shows what the sysop's
// screen shows, box characters included; on a telnet socket, too.
TEST(BbsLine, Utf8CallerSeesTheSameScreens) {
  GameDir dir;
  PrepareGameDir(dir);
  Call call = Door32Call(dir, {{"QORKENO_CHARSET", "utf8"}}, Caller::Wire::Telnet, Caller::Charset::Utf8);
  if (HasFailure()) return;
  Door& door = call.door();
  Door& sysop = door;  // the door's terminal is the sysop's
  Caller& caller = call.caller();

  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23, 20000)) << caller.screen().Text();
  caller.Type(" ");
  ASSERT_TRUE(CallerSees(door, caller, "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  const auto mirrored = [&] {
    const Screen local = sysop.screen(), remote = caller.screen();
    for (int row = 1; row <= 23; ++row)
      if (local.Row(row) != remote.Row(row)) return false;
    return true;
  };
  ASSERT_TRUE(WaitUntil(door, caller, mirrored)) << sysop.screen().Text() << caller.screen().Text();
  EXPECT_NE(caller.data().find("═"), std::string::npos);
  EXPECT_EQ(caller.data().find('\xCD'), std::string::npos) << "a code page 437 byte on a UTF-8 line";

  ASSERT_TRUE(Press(door, caller, "q", "Quit Now? [Y]es / [N]o", 21)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "y", "Would You Like To View The Scores?", 23)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "n", "Thanks for Playing QOR Keno, John", 3)) << caller.screen().Text();
  ExpectEnd(door, 0, &caller);
}

// A DOOR32.SYS whose handle cannot be the caller's line, and no line
// setting: a message for the BBS's log that also says what a BBS on standard
// input and output needs, and the caller goes back with exit code 0. Standard
// input and output are pipes, as under such a BBS, so handle 0 is no
// connection either.
TEST(BbsLine, Door32HandlesThatAreNoConnection) {
  GameDir dir;
  PrepareGameDir(dir);
  const int file = open(dir.File("QORKENO.HLP").c_str(), O_RDONLY);  // open across exec
  ASSERT_GE(file, 0);
  const std::string advice =
      "■ If the BBS passes the caller on standard input and output, set QORKENO_COM1=stdio for the door.\n";
  const std::vector<std::pair<int, std::string>> cases = {
      {-1, ""},
      {0, "descriptor 0 is not a socket or a terminal"},
      {977, "descriptor 977 is not open"},
      {file, "descriptor " + std::to_string(file) + " is not a socket or a terminal"},
  };
  UseDoor32(dir, -1);
  if (HasFailure()) return;
  for (const auto& [handle, reason] : cases) {
    WriteDoor32Sys(dir, handle);
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    SCOPED_TRACE(handle);
    std::string message;
    {
      Door door(InGameDir(dir, {"QORKENO.CFG"}), in[0], out[1]);
      ExpectEnd(door, 0);
      message = door.stderrText();
    }
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (HasFatalFailure()) return;
    EXPECT_EQ(message, "\a\a■ ERROR: Invalid comm handle " + std::to_string(handle) + " in file: .\\DOOR32.SYS" +
                           (reason.empty() ? "" : " (" + reason + ")") + "!\n" + advice);
    EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  }
  close(file);
}

// Standard output is a pipe whose reader goes away while the door is in the
// middle of a screen: carrier loss, not death by SIGPIPE.
TEST(BbsLine, PipeClosedMidScreenIsCarrierLoss) {
  GameDir dir;
  PrepareGameDir(dir);
  if (HasFailure()) return;
  std::string help;  // a page of long lines: more than the pipe holds
  for (int i = 0; i < 21; ++i) help += std::string(200, static_cast<char>('a' + i)) + "\r\n";
  dir.Write("QORKENO.HLP", help);
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int capacity = fcntl(out[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  ASSERT_LT(capacity, static_cast<int>(help.size()));
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = kLateDate;
  options.env = {{"QORKENO_COM1", "stdio"}};
  Door door(options, in[0], out[1]);
  close(in[0]);
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);

  // The caller answers the door's query and reaches the menu, asks for the
  // help and reads no more: the pipe fills and the door waits mid-page.
  std::string shown;
  const auto until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!done()) {
      door.Poll();
      if (!door.running()) return done();
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{door.outputFd(), POLLIN, 0};
      poll(&p, 1, 20);
    }
    return true;
  };
  const auto readsUntil = [&](std::string_view text) {
    return until([&] {
      char buffer[256];
      for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
      return shown.find(text) != std::string::npos;
    });
  };
  const auto type = [&](std::string_view keys) {
    ASSERT_EQ(write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  ASSERT_TRUE(readsUntil("\x1b[6n")) << shown;
  type("\x1b[25;80R");
  ASSERT_TRUE(readsUntil("Press a key to continue")) << shown;
  type(" ");
  ASSERT_TRUE(readsUntil("Please Choose P, H, I, or Q")) << shown;
  type("i");
  ASSERT_TRUE(until([&] {
    int unread = 0;
    ioctl(out[0], FIONREAD, &unread);
    return unread >= capacity;
  }));
  close(out[0]);
  ASSERT_TRUE(until([&] { return !door.running(); })) << "the door waits on after its reader went";
  ExpectEnd(door, 0);
  EXPECT_NE(dir.Read("QORKENO.1").find("viewed instructions"), std::string::npos);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  close(in[1]);
}

}  // namespace
}  // namespace e2e
