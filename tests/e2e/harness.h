// End-to-end harness: runs the real qorkeno binary as a sysop would, in a
// fresh copy of the demo game directory, and reads its screen.
//
//   GameDir      a temporary game directory made from demo/, removed at the end
//   PtyProcess   the program on a pseudo-terminal (80 x 25), its output fed to
//                a terminal emulator (libvterm); keys written to the terminal
//   TmuxSession  the program in a detached tmux session, driven with
//                send-keys and read with capture-pane
//
// Every wait has a deadline and returns false when it passes; nothing here
// sleeps for a fixed time. Names are unique per process, so tests can run in
// parallel. The harness does not depend on GoogleTest (the benchmarks use it).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;

namespace e2e {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kDeadlineMs = 10000;

// Keys as the sysop's terminal (xterm) sends them.
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kF6 = "\x1b[17~";
inline constexpr std::string_view kF7 = "\x1b[18~";
inline constexpr std::string_view kF9 = "\x1b[20~";
inline constexpr std::string_view kHome = "\x1b[H";

std::string BinaryPath();  // build/qorkeno of this build
std::string SourceDir();   // the source tree (demo/ lives there)

// A fresh game directory holding a copy of demo/. Removed when it goes out of
// scope, unless QORKENO_E2E_KEEP is set in the environment.
struct GameDir {
  GameDir();
  ~GameDir();
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  std::string path;

  std::string File(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;  // "" when missing
  bool Exists(std::string_view name) const;
};

// How to start the program.
struct RunOptions {
  std::vector<std::string> args;  // after the program name
  std::string directory;          // working directory (the game directory)
  std::string fakeDate;           // e.g. "1994-03-07 09:05:09": the clock starts there (libfaketime)
  // The date and time of day stand still at fakeDate instead of running on
  // (the program's waits and pauses still take their real time), so that
  // every time of day the program writes is known in advance.
  bool clockStands = false;
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  bool stderrToPipe = false;      // PtyProcess: standard error apart from the terminal
  std::string program;            // the binary to run (an installed one); empty: BinaryPath()
  // The seed the game's generator starts from (end-to-end tests only: the
  // getrandom stand-in preloaded), instead of the system's entropy.
  std::optional<std::uint32_t> seed;
};

// Options to run the program in a game directory with these arguments.
RunOptions InGameDir(const GameDir& dir, std::vector<std::string> args);

// The command line and the additions to the environment that run the program
// as the options say (a fixed date through libfaketime).
std::vector<std::string> ProgramArgv(const RunOptions& options);
std::vector<std::pair<std::string, std::string>> ProgramEnv(const RunOptions& options);

// After the program run as pid has ended: removes the shared-memory names
// libfaketime made for it, which it leaves behind.
void ForgetFakeClock(pid_t pid);

// One screen cell: its glyph in UTF-8 and its colours as PC colours
// (foreground 0-15, background 0-7, blink for a background of 8-15).
struct Cell {
  std::string glyph = " ";
  int fg = 7;
  int bg = 0;
  bool blink = false;
};

// A picture of the terminal's 80 x 25 screen.
struct Screen {
  Cell cells[kRows][kCols];
  int cursorCol = 1, cursorRow = 1;

  // Row 1-25 as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  // All rows, one line each.
  std::string Text() const;
  // The text appears on that row (row 0: anywhere on the screen).
  bool Contains(std::string_view text, int row = 0) const;
  const Cell& At(int col, int row) const;  // 1-based
};

// A terminal emulator: bytes in, screen out.
struct Emulator {
  Emulator();
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes);
  Screen Snapshot() const;

  VTerm* vt = nullptr;
  std::string replies;  // what the terminal answers (device status reports)
};

// The program on a pseudo-terminal: standard input and output (and standard
// error unless stderrToPipe) are the sysop's 80 x 25 terminal.
class PtyProcess {
 public:
  explicit PtyProcess(const RunOptions& options);
  ~PtyProcess();  // kills the program if it is still running
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  void Send(std::string_view keys);

  // Waits until the text is on the screen (row 0: anywhere).
  bool WaitForText(std::string_view text, int row = 0, int ms = kDeadlineMs);
  // Waits until the text has come on standard error (stderrToPipe).
  bool WaitForStderr(std::string_view text, int ms = kDeadlineMs);
  // Waits for the program to end; its exit code, or nothing at the deadline.
  std::optional<int> WaitForExit(int ms = kDeadlineMs);

  // Closes the terminal's far side, as when the sysop's window or connection
  // goes away; the program gets the hang-up.
  void HangUp();

  // Waits until the program waits for a key with all its output read (see
  // WaitUntilBlockedInPoll); false at the deadline.
  bool WaitUntilIdle(int ms = kDeadlineMs);

  // Reads what has arrived so far without waiting.
  void Poll();
  // Keeps reading the program's output for ms milliseconds (benchmarks).
  void ReadFor(int ms);

  Screen screen() const { return term_.Snapshot(); }
  std::string Row(int row) const { return screen().Row(row); }
  Cell At(int col, int row) const { return screen().At(col, row); }
  const std::string& output() const { return output_; }  // every byte from the terminal
  const std::string& stderrText() const { return stderr_; }
  pid_t pid() const { return pid_; }
  int masterFd() const { return master_; }  // the terminal (its modes outlive the program)
  bool running() const { return !exitCode_.has_value(); }

 private:
  // Reads for up to ms milliseconds (less when something arrives).
  void Pump(int ms);
  void Reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  bool masterEof_ = false;
  int errPipe_ = -1;
  Emulator term_;
  std::string output_;
  std::string stderr_;
  std::optional<int> exitCode_;
};

// The program in a detached tmux session of 80 x 25 on its own server
// (tmux -S <socket in a private temporary directory>). After the program ends, the pane keeps its last
// picture; the exit code is collected by the pane's shell.
class TmuxSession {
 public:
  explicit TmuxSession(const RunOptions& options);
  ~TmuxSession();  // kills the tmux server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void Type(std::string_view text);    // literal text (send-keys -l)
  void Key(std::string_view keyName);  // a tmux key name: Enter, F9, Home...
  // Sets the window's size, as when the sysop drags it; false when the pane
  // has not taken that size by the deadline.
  bool Resize(int cols, int rows);

  std::vector<std::string> Capture() const;  // capture-pane -p: 25 rows
  std::string Row(int row) const;            // one row of Capture()
  std::string CaptureEscapes() const;        // capture-pane -p -e
  Screen ColourScreen() const;               // CaptureEscapes() through the emulator

  // Waits until the captured rows are as `seen` wants; false at the deadline.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& seen, int ms = kDeadlineMs) const;
  bool WaitForText(std::string_view text, int row = 0, int ms = kDeadlineMs) const;
  std::optional<int> WaitForExit(int ms = kDeadlineMs) const;

 private:
  std::string Tmux(std::vector<std::string> args) const;

  std::string scratch_;  // holds the server's socket and the exit-code file
  std::string socket_;
};

// Runs a command (no shell) and returns its standard output; status in *status.
std::string RunCommand(const std::vector<std::string>& argv, int* status = nullptr);

// CPU time (user + system) of a running process in milliseconds, or -1.
double ProcessCpuMs(pid_t pid);

// Waits until the program run as pid sits blocked in poll() (its key
// waits block there), seen twice in a row 20 ms apart, calling `read` meanwhile
// to take its output; false at the deadline. A key sent after this is read by
// the wait the program is in, not thrown away as type-ahead before it.
bool WaitUntilBlockedInPoll(pid_t pid, const std::function<void()>& read, int ms = kDeadlineMs);

}  // namespace e2e
