// End-to-end harness: runs the real qorkeno binary as a sysop or a BBS would,
// in a fresh copy of the demo game directory, and plays its callers.
//
//   GameDir      a temporary game directory made from demo/, removed at the end
//   Door         the program, on the sysop's terminal (a pseudo-terminal of
//                80 x 25 read through a terminal emulator, libvterm) or without
//                one (standard input and output given, standard error a pipe)
//   Caller       the caller's terminal on its end of the line: a pseudo-terminal
//                the door opens as COM1, or a socket; the wire plain or telnet;
//                the screen code page 437 or UTF-8; a real emulator behind it
//   Call         a door and its caller on one kind of line
//   TmuxSession  the program in a detached tmux session, driven with
//                send-keys and read with capture-pane
//
// Every wait has a deadline and returns false when it passes; nothing here
// sleeps for a fixed time. Names are unique per process, so tests can run in
// parallel. The harness does not depend on GoogleTest (the benchmarks use it);
// the end-of-run check of the tests is ExpectEnd in session_steps.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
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
  bool stderrToPipe = false;      // Door on a terminal: standard error apart from it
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

// The program. On the sysop's terminal (the first constructor) standard input
// and output, and standard error unless stderrToPipe, are an 80 x 25
// pseudo-terminal whose screen is read through the emulator; keys are typed on
// it. Without one (the second) standard input and output are the descriptors
// given, standard error is a pipe, and the program has no controlling
// terminal, as under a BBS that starts its doors in the background.
class Door {
 public:
  explicit Door(const RunOptions& options);
  Door(const RunOptions& options, int in, int out);
  ~Door();  // kills the program (and what it started) if it is still running
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The sysop's terminal. Keys typed on it:
  void Send(std::string_view keys);
  // Waits until the text is on the screen (row 0: anywhere).
  bool WaitForText(std::string_view text, int row = 0, int ms = kDeadlineMs);
  // Closes the terminal's far side, as when the sysop's window or connection
  // goes away; the program gets the hang-up.
  void HangUp();
  Screen screen() const { return term_.Snapshot(); }
  std::string Row(int row) const { return screen().Row(row); }
  Cell At(int col, int row) const { return screen().At(col, row); }
  const std::string& output() const { return output_; }  // every byte from the terminal
  int masterFd() const { return master_; }  // the terminal (its modes outlive the program)

  // Waits until the text has come on standard error (a pipe).
  bool WaitForStderr(std::string_view text, int ms = kDeadlineMs);
  // Waits for the program to end; its exit code, or nothing at the deadline.
  std::optional<int> WaitForExit(int ms = kDeadlineMs);
  // Waits until the program waits for a key with all its output read (see
  // WaitUntilBlockedInPoll); false at the deadline.
  bool WaitUntilIdle(int ms = kDeadlineMs);
  // Reads what has arrived so far without waiting.
  void Poll();
  // Keeps reading the program's output for ms milliseconds (benchmarks).
  void ReadFor(int ms);

  const std::string& stderrText() const { return stderr_; }
  // Every byte read from the program so far (its terminal and its standard error).
  std::size_t bytesRead() const { return output_.size() + stderr_.size(); }
  pid_t pid() const { return pid_; }
  bool running() const { return !exitCode_.has_value(); }
  std::optional<int> exitCode() const { return exitCode_; }
  // What to poll for the program's output: its terminal, or its standard error.
  int outputFd() const { return master_ >= 0 ? master_ : errPipe_; }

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

// The caller's terminal on its end of the line. On a pseudo-terminal (the
// first constructor) the door opens the other end (slavePath) as its COM
// port; on a connection (the second) the door has the other end of a socket.
// The terminal answers the door's cursor-position query, unless told to stay
// silent, and the RIPscrip query when told to. It shows code page 437, as a
// BBS terminal program does (bytes from 80h up as their glyphs), or UTF-8.
// On a telnet wire it is a small telnet client: it answers the door's offers
// as a client does, sends Enter as CR NUL and a 255 as IAC IAC, and strips the
// door's commands from what it shows.
class Caller {
 public:
  enum class Wire { Plain, Telnet };
  enum class Charset { Cp437, Utf8 };
  static constexpr char kIac = '\xFF';
  static constexpr std::string_view kRipAnswer = "RIPSCRIP015400";

  Caller();
  Caller(int fd, Wire wire, Charset charset);
  ~Caller() { Hangup(); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int fd() const { return fd_; }
  // Options to start the door in `dir` for this caller on COM1 (the demo
  // DOOR.SYS names COM1 at 38400 bit/s) on a pseudo-terminal, with the clock
  // set by libfaketime at `date`.
  RunOptions DoorOptions(const GameDir& dir, const char* date) const;

  // The terminal answers the cursor-position query (true) or stays silent.
  void AnswerQueries(bool answer) { answer_ = answer; }
  // The terminal also speaks RIPscrip: it answers the RIPscrip query
  // (ESC "[!") with its version, before the answers that come after it.
  void AnswerRip(bool answer) { rip_ = answer; }

  // Reads what the door has sent; answers what the terminal answers.
  void Pump();
  // Keys as the terminal sends them on its wire. While the line is full the
  // door's output (on both its terminals) is read, so that neither side waits
  // on the other.
  void Type(std::string_view keys, Door* door = nullptr);
  // Bytes on the wire as they are (a telnet client's own commands).
  void SendWire(std::string_view bytes, Door* door = nullptr);
  // The caller goes away: the door's side of the line hangs up.
  void Hangup();

  Screen screen() const { return term_.Snapshot(); }
  const std::string& wire() const { return wire_; }  // every byte from the door
  const std::string& data() const { return data_; }  // what it shows: the data, telnet commands out
  const std::vector<std::string>& commands() const { return commands_; }  // the door's option commands

 private:
  void ReadOnly();
  void Received(std::string_view bytes);
  void Answer(const std::string& command);

  enum class State { Data, Iac, Option, Sub, SubIac };
  int fd_ = -1;
  std::string slavePath_;
  bool telnet_ = false;
  bool utf8_ = false;
  bool answer_ = true;
  bool rip_ = false;
  Emulator term_;
  std::string wire_, data_, command_, refused_;
  std::vector<std::string> commands_;
  State state_ = State::Data;
  bool echoAccepted_ = false;
};

// The kinds of line a door and its caller meet on.
enum class LineKind {
  PseudoTerminal,  // COM1 is a pseudo-terminal; the sysop watches on a terminal
  Stdio,           // a socket as the door's standard input and output
                   // (QORKENO_COM1=stdio, the BBS does the telnet work); no sysop terminal
  Socket,          // a socket handed over as a descriptor (QORKENO_COM1=fd:N, or a
                   // DOOR32.SYS naming it); the sysop watches on a terminal
};

// A door and its caller on one kind of line. `options` start the door; the
// line is named to it as COM1 (on a socket by `nameLine`, when given, instead:
// it gets the door's descriptor, to write a DOOR32.SYS or a setting of its own).
class Call {
 public:
  Call(LineKind kind, RunOptions options, Caller::Wire wire = Caller::Wire::Plain,
       Caller::Charset charset = Caller::Charset::Cp437,
       const std::function<void(RunOptions&, int doorEnd)>& nameLine = nullptr);

  Door& door() { return *door_; }
  Caller& caller() { return *caller_; }

 private:
  std::unique_ptr<Caller> caller_;
  std::unique_ptr<Door> door_;
};

// A connected pair of sockets: first the door's end, open across exec; second the caller's.
std::pair<int, int> SocketPair();

// Waits until `done` holds, reading what the door writes and the caller's
// line; false at the deadline, or when the door has ended and `done` still fails.
bool WaitUntil(Door& door, Caller& caller, const std::function<bool()>& done, int ms = kDeadlineMs);
// Reads what the door has written to the sysop's terminal and to the caller;
// the bytes taken from both in all.
std::size_t PumpBoth(Door& door, Caller& caller);
// Waits until the door waits for a key, with the output on both terminals
// read (see WaitUntilBlockedInPoll).
bool WaitUntilIdle(Door& door, Caller& caller, int ms = kDeadlineMs);
// Waits for the text on the caller's screen (row 0: anywhere).
bool CallerSees(Door& door, Caller& caller, std::string_view text, int row = 0, int ms = kDeadlineMs);
// Presses the caller's key until `seen` holds: keys typed ahead of a prompt
// are thrown away, so a key that came too early is pressed again (and a money
// event takes the key that ends it).
bool Press(Door& door, Caller& caller, std::string_view key, const std::function<bool()>& seen);
// Presses the caller's key until the text shows (row 0: anywhere).
bool Press(Door& door, Caller& caller, std::string_view key, std::string_view text, int row);
// The settlement of a game: its prompt in the message area.
bool AtSettlement(const Screen& s);
// Plays the games left today with the computer's picks, from the first board
// until `endText` shows on row 23: "C" at each board, a key at each
// settlement, each pressed until it has its effect (a money event may take a
// key). The number of games settled, or -1 when the end did not come.
int PlayComputerPicksUntil(Door& door, Caller& caller, std::string_view endText);

// The end of a run: waits for the program to end, reading its terminal and,
// when there is one, the caller's line meanwhile; its exit code, or nothing
// at the deadline.
std::optional<int> WaitForEnd(Door& door, Caller* caller = nullptr, int ms = kDeadlineMs);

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
// waits block there), seen twice in a row 20 ms apart with no output coming
// in between, calling `read` meanwhile to take its output (it returns how
// many bytes have been taken in all); false at the deadline. A program
// blocked while its output still comes waits for its line to take more (a
// socket full of one-byte writes), not for a key. A key sent after this is
// read by the wait the program is in, not thrown away as type-ahead before it.
bool WaitUntilBlockedInPoll(pid_t pid, const std::function<std::size_t()>& read, int ms = kDeadlineMs);

}  // namespace e2e
