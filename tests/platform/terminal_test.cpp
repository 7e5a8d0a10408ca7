// The sysop's terminal on a pseudo-terminal: a child process takes it, draws,
// reads keys, hands it to a shell and back, and must leave it in the mode it
// had, after a normal end and after a fatal signal. Without a terminal nothing
// is written to standard output.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/wait.h"
#include "platform/vterm_screen.h"
#include "testing/terminal_child.h"

namespace platform {
namespace {

using testing_terminal::EmulatedTerminal;

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void Show(int col, int row, const char* text) {
  GotoWindowXY(col, row);
  ConsoleWrite(text);
}

// A child process whose standard input and output are the slave side of a
// pseudo-terminal (its controlling terminal); the test plays the sysop on the
// master side.
struct PtyChild {
  int master = -1, slave = -1;
  pid_t pid = -1;
  std::string output;
  int status = 0;

  explicit PtyChild(void (*body)()) {
    pid = testing_terminal::ForkOnTerminal(master, slave);
    if (pid == 0) {
      KeepHeadlessForTests(false);
      UseSystemClock();
      body();
      _exit(0);
    }
  }
  ~PtyChild() {
    if (pid > 0 && status == 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }

  // Reads what the child writes until `text` has appeared (true) or 20 s passed.
  bool ReadUntil(const std::string& text) {
    const auto deadline = MonotonicMs() + 20000;
    while (output.find(text) == std::string::npos) {
      const auto left = deadline - MonotonicMs();
      if (left <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Waits for the child's end, taking all it writes meanwhile.
  void Finish() {
    const auto deadline = MonotonicMs() + 20000;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      if (MonotonicMs() > deadline) {
        ADD_FAILURE() << "the child did not end";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
    }
    pid = -1;
  }

  void Type(const std::string& keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
};

TEST(Terminal, UnitTestsStayHeadless) {
  OpenSysopTerminal(true);
  EXPECT_FALSE(HasSysopTerminal());
  PresentScreen();
  CloseSysopTerminal();
  EXPECT_EQ(TerminalBytesWritten(), 0u);
  EXPECT_EQ(SysopKeyboardFd(), -1);
}

// The child's checks end it with a code that names the first one that failed.
void SessionOnTerminal() {
  termios before{};
  tcgetattr(0, &before);
  OpenSysopTerminal(true);
  if (!HasSysopTerminal() || SysopKeyboardFd() != 0) _exit(10);
  termios raw{};
  tcgetattr(0, &raw);
  if ((raw.c_lflag & (ICANON | ECHO | ISIG)) != 0) _exit(11);
  Show(1, 1, "READY");
  PresentScreen();
  // The sysop presses F6 and q.
  if (ReadLocalByte() != 0 || ReadLocalByte() != scan::F6 || ReadLocalByte() != 'q') _exit(12);
  // A shell: the terminal in its own mode meanwhile, raw again afterwards.
  SuspendSysopTerminal();
  termios meanwhile{};
  tcgetattr(0, &meanwhile);
  if (!SameMode(meanwhile, before)) _exit(13);
  ResumeSysopTerminal();
  tcgetattr(0, &raw);
  if ((raw.c_lflag & (ICANON | ECHO)) != 0) _exit(14);
  Show(1, 2, "BYE");
  Screen.col = 1;
  Screen.row = 24;
  CloseSysopTerminal();
  CloseSysopTerminal();  // a second close changes nothing
}

TEST(Terminal, TakesTheTerminalAndLeavesItAsItWas) {
  PtyChild child(SessionOnTerminal);
  ASSERT_GT(child.pid, 0);
  termios original{};
  ASSERT_EQ(tcgetattr(child.slave, &original), 0);
  ASSERT_TRUE(child.ReadUntil("READY"));
  child.Type("\x1b[17~q");
  child.Finish();
  ASSERT_TRUE(WIFEXITED(child.status));
  EXPECT_EQ(WEXITSTATUS(child.status), 0);

  termios after{};
  ASSERT_EQ(tcgetattr(child.slave, &after), 0);
  EXPECT_TRUE(SameMode(original, after));

  // The last picture stays on the normal screen, cursor where the program left it.
  EXPECT_EQ(child.output.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  EmulatedTerminal term;
  term.Feed(child.output);
  EXPECT_EQ(term.RowAscii(1).substr(0, 5), "READY");
  EXPECT_EQ(term.RowAscii(2).substr(0, 3), "BYE");
  EXPECT_EQ(term.CursorRow(), 24);
  EXPECT_EQ(term.CursorCol(), 1);
  EXPECT_TRUE(term.CursorVisible());
  const auto reset = child.output.rfind("\x1b[0m");
  ASSERT_NE(reset, std::string::npos);
  EXPECT_NE(child.output.find("\x1b[?7h", reset), std::string::npos) << "line wrap given back";
}

void DiesOnTerminal() {
  InstallSignalHandlers();
  OpenSysopTerminal(true);
  Show(1, 1, "READY");
  PresentScreen();
  raise(SIGSEGV);
  _exit(20);
}

TEST(Terminal, FatalSignalLeavesTheTerminalAsItWas) {
  PtyChild child(DiesOnTerminal);
  ASSERT_GT(child.pid, 0);
  termios original{};
  ASSERT_EQ(tcgetattr(child.slave, &original), 0);
  child.Finish();
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << child.status;
  EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
  termios after{};
  ASSERT_EQ(tcgetattr(child.slave, &after), 0);
  EXPECT_TRUE(SameMode(original, after));
  EXPECT_NE(child.output.find("READY"), std::string::npos);
  EXPECT_NE(child.output.find("\x1b[?25h"), std::string::npos);
}

// Standard input a pipe, standard output a pipe: headless, nothing written to
// standard output, keys from the pipe until its end.
TEST(Terminal, PipedInputGivesKeysAndNothingIsWritten) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    KeepHeadlessForTests(false);
    OpenSysopTerminal(true);
    if (HasSysopTerminal()) _exit(10);
    Show(1, 1, "HIDDEN");
    PresentScreen();
    UseSystemClock();
    std::string keys;
    for (int i = 0; i < 4; ++i) keys += static_cast<char>(ReadLocalByte());
    while (KeyboardFd() >= 0) WaitForInput(1000);  // until the end of input
    if (LocalKeyPending()) _exit(12);
    CloseSysopTerminal();
    _exit(keys == std::string("x\0\x44\r", 4) ? 0 : 11);
  }
  close(in[0]);
  close(out[1]);
  ASSERT_EQ(write(in[1], "x\x1b[21~\n", 7), 7);
  close(in[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char buffer[16];
  EXPECT_EQ(read(out[0], buffer, sizeof buffer), 0) << "headless: nothing on standard output";
  close(out[0]);
}

}  // namespace
}  // namespace platform
