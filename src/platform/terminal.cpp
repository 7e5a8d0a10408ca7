#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace platform {

namespace {

constexpr int kIn = 0;
constexpr int kOut = 1;

// Taking the terminal: no line wrap (so the bottom right cell never scrolls),
// colours reset, screen cleared.
constexpr std::string_view kTakeTerminal = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Handing it back: colours reset, line wrap and cursor on.
constexpr std::string_view kReleaseTerminal = "\x1b[0m\x1b[?7h\x1b[?25h";
// After a fatal signal: a sequence being written cancelled (CAN), the same,
// and a fresh line below the picture.
constexpr char kEmergencyReset[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";

// Shown instead of the picture while the window is smaller than the screen:
// the picture cannot fit, and drawn anyway it would only be garbled.
constexpr std::string_view kTooSmall = "QOR Keno needs a window\r\nof at least 80 x 25.\r\nPlease make it larger.";

// At most this many BEL characters at a time; more would only be noise.
constexpr unsigned kMaxBells = 3;

struct TerminalRecord {
  bool open = false;
  bool suspended = false;
  bool lost = false;  // writing failed: the terminal is gone
  bool tooSmall = false;  // the window cannot hold the screen: the notice stands instead
  termios saved{};
  TerminalPicture shown;
  unsigned long bytesWritten = 0;
};

TerminalRecord Terminal;
bool keepHeadless = false;

// The saved mode for the signal handler, which may only look at plain data.
termios emergencySaved{};
volatile std::sig_atomic_t emergencyArmed = 0;

// Set when the terminal's window changes size (SIGWINCH): the terminal may
// have moved or dropped what it showed, so the next PresentScreen draws the
// whole picture again. The signal also wakes a wait in poll(), which then
// presents the screen.
volatile std::sig_atomic_t resized = 0;

void OnResize(int) { resized = 1; }

void WatchWindowSize() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnResize;
  sigaction(SIGWINCH, &sa, nullptr);
}

const bool registered = OnReset([] {
  Terminal = TerminalRecord{};
  emergencyArmed = 0;
  resized = 0;
  keepHeadless = true;
});

// Writes all of `bytes` to the terminal, retrying interrupted and short writes.
void WriteTerminal(std::string_view bytes) {
  while (!bytes.empty() && !Terminal.lost) {
    const ssize_t n = write(kOut, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      Terminal.bytesWritten += static_cast<unsigned long>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {  // someone made the descriptor non-blocking
      pollfd p{kOut, POLLOUT, 0};
      poll(&p, 1, 1000);
    } else {
      Terminal.lost = true;
    }
  }
}

// Raw mode: every key byte as typed, no echo, no signals from keys, output as
// written. Entered and left only here.
bool EnterRawMode() {
  termios raw = Terminal.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  while (tcsetattr(kIn, TCSANOW, &raw) != 0)
    if (errno != EINTR) return false;
  return true;
}

void LeaveRawMode() {
  while (tcsetattr(kIn, TCSADRAIN, &Terminal.saved) != 0 && errno == EINTR) {
  }
}

// Clears the terminal and marks its picture unknown, so that the next
// PresentScreen draws every cell.
void TakeTerminal() {
  WriteTerminal(kTakeTerminal);
  Terminal.shown = TerminalPicture{};
}

// The window is known to be smaller than the screen. A terminal that does
// not tell its size is taken to be big enough.
bool WindowTooSmall() {
  winsize ws{};
  if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  return ws.ws_col < kScreenCols || ws.ws_row < kScreenRows;
}

// Clears the terminal for a fresh picture; in a window too small for it, the
// notice saying so goes up instead, until the window is big enough.
void Redraw() {
  Terminal.tooSmall = WindowTooSmall();
  TakeTerminal();
  if (Terminal.tooSmall) WriteTerminal(kTooSmall);
}

// Shows the last picture and hands the terminal back in its own mode.
void ReleaseTerminal() {
  PresentScreen();
  std::string out(kReleaseTerminal);
  out += "\x1b[" + std::to_string(std::clamp(Screen.row, 1, kScreenRows)) + ';' +
         std::to_string(std::clamp(Screen.col, 1, kScreenCols)) + 'H';
  WriteTerminal(out);
  emergencyArmed = 0;
  LeaveRawMode();
}

bool IsTerminalInForeground() {
  return isatty(kIn) && isatty(kOut) && tcgetpgrp(kIn) == getpgrp();
}

// Standard input that may carry keys when there is no terminal: a pipe or a
// file. A socket or a device is more likely the caller's connection.
bool IsKeyStream(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode));
}

}  // namespace

void OpenSysopTerminal(bool allowed) {
  if (Terminal.open || keepHeadless || !allowed || LineIsStdio()) return;
  if (!IsTerminalInForeground()) {
    if (!isatty(kIn) && IsKeyStream(kIn)) UseKeysFrom(kIn);
    return;
  }
  if (tcgetattr(kIn, &Terminal.saved) != 0) return;
  emergencySaved = Terminal.saved;
  emergencyArmed = 1;
  if (!EnterRawMode()) {
    emergencyArmed = 0;
    return;
  }
  Terminal.open = true;
  Terminal.suspended = false;
  Terminal.lost = false;
  WatchWindowSize();
  Redraw();
  UseKeysFrom(kIn);
  PresentScreen();
}

bool HasSysopTerminal() { return Terminal.open; }

void PresentScreen() {
  if (!Terminal.open || Terminal.suspended || Terminal.lost) return;
  if (resized != 0) {
    resized = 0;
    Redraw();
  }
  if (Terminal.tooSmall) {
    Screen.bells = 0;
    return;
  }
  std::string out;
  RenderChanges(Terminal.shown, Screen, out);
  out.append(std::min(Screen.bells, kMaxBells), '\a');
  Screen.bells = 0;
  WriteTerminal(out);
}

void CloseSysopTerminal() {
  if (!Terminal.open) return;
  if (!Terminal.suspended) ReleaseTerminal();
  Terminal.open = false;
  Terminal.suspended = false;
  UseNoKeyboard();
}

void EmergencyRestoreTerminal() {
  if (emergencyArmed == 0) return;
  emergencyArmed = 0;
  ssize_t ignored = write(kOut, kEmergencyReset, sizeof kEmergencyReset - 1);
  (void)ignored;
  tcsetattr(kIn, TCSANOW, &emergencySaved);
}

void SuspendSysopTerminal() {
  if (!Terminal.open || Terminal.suspended) return;
  ReleaseTerminal();
  ForgetPartialKey();
  Terminal.suspended = true;
}

void ResumeSysopTerminal() {
  if (!Terminal.open || !Terminal.suspended) return;
  emergencyArmed = 1;
  EnterRawMode();
  Terminal.suspended = false;
  Redraw();
  PresentScreen();
}

int SysopKeyboardFd() { return Terminal.open && !Terminal.suspended ? kIn : -1; }

unsigned long TerminalBytesWritten() { return Terminal.bytesWritten; }

void KeepHeadlessForTests(bool on) { keepHeadless = on; }

}  // namespace platform
