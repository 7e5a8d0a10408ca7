// The caller's line on real descriptors: a pseudo-terminal named by
// QORKENO_COMn (the test plays the caller on its master) and an inherited
// socket (fd:N).
#include "platform/line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <termios.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/wait.h"
#include "testing/caller_pty.h"

namespace platform {
namespace {

using testing_pty::CallerPty;

std::string ReadAll(std::size_t atMost = 4096) {
  std::string got;
  std::uint8_t buffer[256];
  for (;;) {
    const std::size_t n = LineRead(buffer, sizeof buffer);
    if (n == 0 || got.size() >= atMost) return got;
    got.append(reinterpret_cast<const char*>(buffer), n);
  }
}

termios ModesOf(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

TEST(CallerLine, PseudoTerminalIsRawWithoutHangupWhileOpenAndPutBackAfter) {
  CallerPty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseAsCom(2);
  // The BBS's own view of the line: cooked, with hang-up on close.
  const int bbs = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(bbs, 0);
  termios before = ModesOf(bbs);
  before.c_cflag |= HUPCL;
  before.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(bbs, TCSANOW, &before), 0);

  std::string error;
  ASSERT_TRUE(OpenLine(2, error)) << error;
  EXPECT_TRUE(LineOpen());
  termios raw = ModesOf(bbs);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cflag & (HUPCL | CSIZE), static_cast<tcflag_t>(CS8));
  EXPECT_NE(raw.c_cflag & CLOCAL, 0u);
  EXPECT_NE(raw.c_cflag & CREAD, 0u);
  EXPECT_TRUE(LineCarrier());
  EXPECT_TRUE(LineClearToSend());  // no modem-control lines: nothing holds output
  EXPECT_EQ(LineCarrierCheckMs(), -1);  // its hang-up wakes the wait
  EXPECT_FALSE(LineIsStdio());

  // A rate termios has no speed for leaves the speed alone. (A pseudo-terminal
  // keeps no data bits or parity, so the format is not seen here.)
  LineSetSpeed(115200);
  EXPECT_EQ(cfgetospeed(&(raw = ModesOf(bbs))), static_cast<speed_t>(B115200));
  LineSetSpeed(14400);
  EXPECT_EQ(cfgetospeed(&(raw = ModesOf(bbs))), static_cast<speed_t>(B115200));
  LineSetSpeed(2400);
  EXPECT_EQ(cfgetospeed(&(raw = ModesOf(bbs))), static_cast<speed_t>(B2400));

  // Every byte passes as it is, both ways: no flow control, signals or line ends added.
  const std::string bytes("a\x13\x11\x03\0\xff\r\n", 8);
  ASSERT_EQ(pty.Send(bytes), bytes.size());
  EXPECT_EQ(ReadAll(), bytes);
  for (char c : bytes) EXPECT_TRUE(LineWrite(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(pty.Take(1000), bytes);

  CloseLine();
  EXPECT_FALSE(LineOpen());
  const termios after = ModesOf(bbs);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_EQ(after.c_cflag & HUPCL, 0u) << "closing later would hang the caller up";
  close(bbs);
}

TEST(CallerLine, HangupIsCarrierLossAndWakesTheWaitOnce) {
  UseSystemClock();
  CallerPty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseAsCom(1);
  std::string error;
  ASSERT_TRUE(OpenLine(1, error)) << error;
  pty.Hangup();

  std::int64_t start = MonotonicMs();
  WaitForInput(20000);
  EXPECT_LT(MonotonicMs() - start, 10000) << "the hang-up did not end the wait";
  EXPECT_FALSE(LineCarrier());
  std::uint8_t b = 0;
  EXPECT_EQ(LineRead(&b, 1), 0u);
  EXPECT_FALSE(LineWrite('x'));
  EXPECT_TRUE(WaitLineWritable(20000));  // nothing to wait for on a dead line

  // The dead descriptor is no longer watched: a wait lasts its time.
  start = MonotonicMs();
  WaitForInput(200);
  EXPECT_GE(MonotonicMs() - start, 190);
  CloseLine();
}

TEST(CallerLine, FullLineWaitsForRoomAndNeverTakesHalfAByte) {
  CallerPty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseAsCom(1);
  std::string error;
  ASSERT_TRUE(OpenLine(1, error)) << error;
  std::size_t written = 0;
  while (LineWrite('a')) ++written;  // the caller reads nothing
  ASSERT_GT(written, 0u);
  const std::int64_t start = MonotonicMs();
  EXPECT_FALSE(WaitLineWritable(500));
  EXPECT_EQ(MonotonicMs() - start, 500);  // the settable clock moved instead
  std::string taken;
  while (taken.size() < written) {
    std::string more = pty.Take(1000);
    if (more.empty()) break;
    taken += more;
  }
  EXPECT_EQ(taken, std::string(written, 'a'));
  EXPECT_TRUE(WaitLineWritable(500));
  EXPECT_EQ(MonotonicMs() - start, 500);
  EXPECT_TRUE(LineWrite('b'));
  CloseLine();
}

TEST(CallerLine, InheritedSocketIsTheLineUntilItsPeerClosesAndIsLeftOpen) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int flagsBefore = fcntl(pair[0], F_GETFL);
  setenv("QORKENO_COM3", ("fd:" + std::to_string(pair[0])).c_str(), 1);
  std::string error;
  ASSERT_TRUE(OpenLine(3, error)) << error;
  EXPECT_NE(fcntl(pair[0], F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(LineCarrierCheckMs(), -1);
  EXPECT_FALSE(LineIsStdio());
  char offer[6] = {};  // a socket speaks telnet: the door's offers come first
  EXPECT_EQ(read(pair[1], offer, sizeof offer), 6);
  EXPECT_TRUE(LineWrite('k'));
  char got = 0;
  EXPECT_EQ(read(pair[1], &got, 1), 1);
  EXPECT_EQ(got, 'k');
  ASSERT_EQ(write(pair[1], "hi", 2), 2);
  EXPECT_EQ(ReadAll(), "hi");
  EXPECT_TRUE(LineCarrier());

  close(pair[1]);
  EXPECT_FALSE(LineCarrier());
  CloseLine();
  EXPECT_EQ(fcntl(pair[0], F_GETFL), flagsBefore);  // the BBS's descriptor as it was, still open
  close(pair[0]);
}

struct OpenFailure {
  const char* name;
  std::string setting;  // "" leaves QORKENO_COM4 unset
  std::string error;
};

TEST(CallerLine, OpenFailuresNameTheLineAndTheReason) {
  const char* tmp = std::getenv("QORKENO_TEST_TMP");
  const std::string dir = tmp != nullptr && *tmp ? tmp : "/tmp";
  const std::string file = dir + "/line_test_plain_file." + std::to_string(getpid());
  std::ofstream(file) << "not a line\n";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const std::string pipeFd = std::to_string(pipeFds[0]);
  const OpenFailure cases[] = {
      {"missing", dir + "/no-such-line", dir + "/no-such-line: no such file or directory"},
      {"plain file", file, file + ": not a terminal device"},
      {"directory", "/", "/: is a directory"},
      {"closed descriptor", "fd:987", "fd:987: descriptor 987 is not open"},
      {"not a number", "fd:x1", "fd:x1: not a descriptor number"},
      {"pipe", "fd:" + pipeFd, "fd:" + pipeFd + ": descriptor " + pipeFd + " is not a socket or a terminal"},
      {"no setting in tests", "", "/dev/ttyS3 (QORKENO_COM4 not set): no caller's line in tests"},
  };
  for (const OpenFailure& c : cases) {
    if (c.setting.empty())
      unsetenv("QORKENO_COM4");
    else
      setenv("QORKENO_COM4", c.setting.c_str(), 1);
    std::string error;
    EXPECT_FALSE(OpenLine(4, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_FALSE(LineOpen()) << c.name;
  }
  std::remove(file.c_str());
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace platform
