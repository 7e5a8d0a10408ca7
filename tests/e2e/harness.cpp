/*
 * Runs the game program for end-to-end tests and reads back what it shows. Door starts it either
 * on a pseudo-terminal, whose output a libvterm Emulator turns into a Screen of glyphs and PC
 * colours, or on a socket or stdio line. TmuxSession runs it instead in a private tmux server.
 * Caller plays the user at the far end of a line, with its own Emulator, optional telnet framing
 * and a code page 437 view, and Call wires a Door to a Caller. Neither side reads anything until
 * it is pumped, so every wait helper loops on Pump or Poll with short timeouts, and ProgramEnv
 * builds the faked-date and seed environment for every launch path.
 */
#include "e2e/harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0.
int Remaining(Clock::time_point deadline) {
  // Whole milliseconds, truncated; a deadline already passed gives 0, which every caller treats as
  // time being up.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Creates a new private directory from mkdtemp's six-X template under $TMPDIR, or under /tmp when
// that is unset or empty, for example "/tmp/qorkeno-e2e-a1B2c3", and throws if it cannot. The
// caller owns the directory and removes it.
std::string MakeTempDir(const char* prefix) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp rewrites the X's in place, so it needs a writable NUL-terminated buffer rather than
  // the string's const data.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
  return buffer.data();
}

// Encodes one code point as UTF-8 in one to four bytes. For example 0xE9 becomes 0xC0|(0xE9>>6) =
// C3, then 0x80|(0xE9&0x3F) = A9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The sixteen colours of the PC text screen, in PC order.
constexpr uint8_t kPcPalette[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

// ANSI colour index 0-7 to PC colour 0-7 (ANSI puts red first, the PC blue).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Picks the palette entry with the smallest squared RGB distance; ties keep the lower index
// because the comparison is strict. For example (200,0,0) is 900 away from entry 4 (170,0,0),
// which is closer than any other entry, so the result is 4.
int NearestPcColour(uint8_t r, uint8_t g, uint8_t b) {
  int best = 0;
  long bestDistance = LONG_MAX;
  for (int i = 0; i < 16; ++i) {
    long dr = r - kPcPalette[i][0], dg = g - kPcPalette[i][1], db = b - kPcPalette[i][2];
    long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// Maps a libvterm colour to PC colour 0-15. Default colours give the caller's fallback. The
// sixteen indexed colours are reordered from ANSI to PC order with the bright bit kept: index 9
// gives kAnsiToPc[1]+8 = 12. Any other indexed or RGB colour is converted to RGB and snapped to
// the nearest palette entry.
int PcColour(const VTermScreen* screen, VTermColor colour, int fallback) {
  // Testing both default flags lets one function serve foreground and background alike.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    int idx = colour.indexed.idx;
    return idx < 8 ? kAnsiToPc[idx] : kAnsiToPc[idx - 8] + 8;
  }
  // colour is a by-value parameter, so the in-place conversion does not touch the screen cell.
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return NearestPcColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

// libvterm's output callback: bytes the emulator sends back, such as answers to terminal queries,
// pile up in replies until the owner forwards them. `user` is the Emulator that registered itself
// in its constructor.
void ReplyToProgram(const char* bytes, size_t len, void* user) {
  static_cast<Emulator*>(user)->replies.append(bytes, len);
}

// Single-quotes a word for sh.
std::string ShellQuote(std::string_view word) {
  // Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

}  // namespace

// The program path comes first: the built binary unless the options name another. Then come the
// options' arguments, ready for execvp or for quoting into a shell command.
std::vector<std::string> ProgramArgv(const RunOptions& options) {
  std::vector<std::string> argv;
  argv.push_back(options.program.empty() ? BinaryPath() : options.program);
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  return argv;
}

// Environment additions: the test's own and, for a fixed date, libfaketime
// preloaded into the program itself with its clock starting at that date and
// running on, with permission for the sanitizer runtime not to come first.
// (The faketime command would start the program as its child; a killed run
// leaves that command's shared-memory names behind, and a later run that
// happens to get the same process number then fails to start.)
// A fixed seed preloads the getrandom stand-in the same way.
std::vector<std::pair<std::string, std::string>> ProgramEnv(const RunOptions& options) {
  std::vector<std::pair<std::string, std::string>> env;
  std::string preload;
  // The seed library goes first in the preload list, and the faketime library is appended after
  // it.
  if (options.seed) {
#ifdef QORKENO_SEED_PRELOAD
    preload = QORKENO_SEED_PRELOAD;
    env.emplace_back("QORKENO_TEST_SEED", std::to_string(*options.seed));
#else
    throw std::runtime_error("a fixed seed needs the getrandom stand-in (end-to-end tests only)");
#endif
  }
  if (!options.fakeDate.empty()) {
    // $LIB is left unexpanded for the dynamic loader to resolve. Preload entries are joined with
    // ':'.
    preload += (preload.empty() ? "" : ":") + std::string("/usr/$LIB/faketime/libfaketime.so.1");
    // Without clockStands the date gets the "@" prefix, the start-and-run-on form; with it, the
    // bare date holds the clock still.
    env.emplace_back("FAKETIME", (options.clockStands ? "" : "@") + options.fakeDate);
    // A standing clock stops the date and time of day only: the monotonic
    // clock that times the program's waits runs on.
    if (options.clockStands) env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
  }
  if (!preload.empty()) {
    env.emplace_back("LD_PRELOAD", preload);
    // ASAN_OPTIONS already set are kept and the flag is appended, so "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    const char* asan = getenv("ASAN_OPTIONS");
    std::string value = asan && *asan ? std::string(asan) + ":" : "";
    env.emplace_back("ASAN_OPTIONS", value + "verify_asan_link_order=0");
  }
  // The test's own variables come last, and launchers set them in order with overwrite, so they
  // win over the generated ones.
  env.insert(env.end(), options.env.begin(), options.env.end());
  return env;
}

// Deletes libfaketime's per-process shared-memory and semaphore files for a reaped pid, so a later
// process given the same pid does not find them. Errors are ignored, including files that never
// existed.
void ForgetFakeClock(pid_t pid) {
  std::error_code ignored;
  fs::remove("/dev/shm/faketime_shm_" + std::to_string(pid), ignored);
  fs::remove("/dev/shm/sem.faketime_sem_" + std::to_string(pid), ignored);
}

// Both paths are fixed at build time by compile definitions.
std::string BinaryPath() { return QORKENO_BINARY; }
std::string SourceDir() { return QORKENO_SOURCE_DIR; }

// ---------------------------------------------------------------- GameDir

GameDir::GameDir() : path(MakeTempDir("qorkeno-e2e")) {
  for (const auto& entry : fs::directory_iterator(fs::path(SourceDir()) / "demo")) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.') fs::copy_file(entry.path(), fs::path(path) / name);
  }
}

// Setting QORKENO_E2E_KEEP to any value leaves the directory in place for inspection.
GameDir::~GameDir() {
  if (getenv("QORKENO_E2E_KEEP")) return;
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

std::string GameDir::File(std::string_view name) const { return path + "/" + std::string(name); }

// Replaces the whole file and throws, naming the path, if the stream has failed after the write.
void GameDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + File(name));
}

// A file that cannot be opened yields an empty string rather than an error.
std::string GameDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool GameDir::Exists(std::string_view name) const { return fs::exists(File(name)); }

// Runs the program in the game directory with the given arguments; every other field keeps its
// default.
RunOptions InGameDir(const GameDir& dir, std::vector<std::string> args) {
  RunOptions options;
  options.directory = dir.path;
  options.args = std::move(args);
  return options;
}

// ---------------------------------------------------------------- Screen

std::string Screen::Row(int row) const {
  // Rows are 1-based, and one outside the screen gives "". Glyphs are joined, and an empty glyph
  // adds nothing. Trailing blanks are trimmed, so row text compares without padding.
  std::string out;
  if (row < 1 || row > kRows) return out;
  for (const Cell& cell : cells[row - 1]) out += cell.glyph;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Every row, trimmed and ending in "\n", so a blank screen is kRows newlines.
std::string Screen::Text() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) out += Row(row) + "\n";
  return out;
}

// Row 0 means any row. A match never spans two rows.
bool Screen::Contains(std::string_view text, int row) const {
  if (row != 0) return Row(row).find(text) != std::string::npos;
  for (int r = 1; r <= kRows; ++r) {
    if (Row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// Column first, then row, both 1-based; anything outside throws out_of_range.
const Cell& Screen::At(int col, int row) const {
  if (col < 1 || col > kCols || row < 1 || row > kRows) throw std::out_of_range("cell outside the screen");
  return cells[row - 1][col - 1];
}

// ---------------------------------------------------------------- Emulator

Emulator::Emulator() : vt(vterm_new(kRows, kCols)) {
  // The output callback keeps this object's address. Bold is shown high-bright, so bold text in a
  // basic colour maps to PC colours 8-15. The screen gets a hard reset.
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, ReplyToProgram, this);
  VTermState* state = vterm_obtain_state(vt);
  vterm_state_set_bold_highbright(state, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
}

Emulator::~Emulator() { vterm_free(vt); }

// Empty input is not passed to libvterm.
void Emulator::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt, bytes.data(), bytes.size());
}

Screen Emulator::Snapshot() const {
  // Copies each cell's characters, colours, reverse and blink into a Screen, plus the cursor
  // converted to 1-based.
  Screen shot;
  VTermScreen* screen = vterm_obtain_screen(vt);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      VTermScreenCell vc;
      Cell& cell = shot.cells[row][col];
      // When libvterm reports no cell, the Cell keeps its default values.
      if (!vterm_screen_get_cell(screen, VTermPos{row, col}, &vc)) continue;
      cell.glyph.clear();
      // An empty or marker cell becomes one space, unless its width is 0; that glyph stays empty,
      // so Row adds nothing after a wide glyph.
      if (vc.chars[0] == 0 || vc.chars[0] == static_cast<uint32_t>(-1)) {
        if (vc.width != 0) cell.glyph += ' ';  // the right half of a wide glyph is empty
      } else {
        // The base character and its combining characters, up to libvterm's per-cell limit and
        // stopping at the first zero.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i]; ++i) AppendUtf8(cell.glyph, vc.chars[i]);
      }
      // Unset colours fall back to grey on black. Reverse video swaps the colours after mapping.
      cell.fg = PcColour(screen, vc.fg, 7);
      cell.bg = PcColour(screen, vc.bg, 0);
      if (vc.attrs.reverse) std::swap(cell.fg, cell.bg);
      cell.blink = vc.attrs.blink;
      // Applied after the swap, so a bright foreground moved to the background loses its bright
      // bit: 12 becomes 12 & 7 = 4.
      cell.bg &= 7;
    }
  }
  VTermPos pos;
  // libvterm's cursor position is 0-based.
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  shot.cursorCol = pos.col + 1;
  shot.cursorRow = pos.row + 1;
  return shot;
}

// ---------------------------------------------------------------- Door

Door::Door(const RunOptions& options) {
  // Starts the program on a new kRows×kCols pseudo-terminal with TERM=xterm; master_ is the test's
  // end. Without stderrToPipe the child's stderr stays on the terminal and appears on the screen;
  // with it, errors go to a separate pipe read by Pump.
  int errFds[2] = {-1, -1};
  // O_CLOEXEC keeps both pipe ends out of the executed program, apart from the copy dup2 makes as
  // its stderr.
  if (options.stderrToPipe && pipe2(errFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  std::vector<std::string> argv = ProgramArgv(options);
  auto env = ProgramEnv(options);
  // TERM goes in first, so a TERM in the test's own variables overrides it through setenv's
  // overwrite.
  env.insert(env.begin(), {"TERM", "xterm"});  // the sysop's terminal is an xterm-like one

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kCols;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // The child: set up and run the program; report failures on stderr.
    if (errFds[1] >= 0) dup2(errFds[1], STDERR_FILENO);
    // Make sure the window size is set on the terminal itself.
    ioctl(STDIN_FILENO, TIOCSWINSZ, &size);
    // Exit code 126 means chdir failed and 127 means exec failed, so tests can tell launch
    // failures apart.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    // The child's own copy of argv gives the writable char pointers that execvp takes.
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    // An ignored SIGPIPE would survive exec, so the default is restored.
    signal(SIGPIPE, SIG_DFL);
    execvp(args[0], args.data());
    dprintf(STDERR_FILENO, "exec %s: %s\n", args[0], strerror(errno));
    _exit(127);
  }
  // The parent closes its write end, so the pipe reads end-of-file once the child and all its
  // descendants close theirs.
  if (errFds[1] >= 0) close(errFds[1]);
  errPipe_ = errFds[0];
  // Non-blocking, so Pump can drain until EAGAIN.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (errPipe_ >= 0) fcntl(errPipe_, F_SETFL, fcntl(errPipe_, F_GETFL) | O_NONBLOCK);
}

Door::Door(const RunOptions& options, int in, int out) {
  // Runs the program with in and out as its stdin and stdout and stderr on a pipe, in a new
  // session with no controlling terminal. masterEof_ set here makes Pump read only stderr and Send
  // do nothing; the Caller talks to the program over in and out instead.
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv = ProgramArgv(options);
  const auto env = ProgramEnv(options);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    setsid();  // no controlling terminal
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);  // as a BBS may leave it: the program must ignore it itself
    execvp(args[0], args.data());
    dprintf(STDERR_FILENO, "exec %s: %s\n", args[0], strerror(errno));
    _exit(127);
  }
  close(err[1]);
  errPipe_ = err[0];
  masterEof_ = true;  // no terminal to read
  fcntl(errPipe_, F_SETFL, fcntl(errPipe_, F_GETFL) | O_NONBLOCK);
}

Door::~Door() {
  // Kills a running program with SIGKILL and reaps it with a blocking wait, so no zombie or
  // fake-clock files remain. kill(-pid_) reaches the group because both launch paths make the
  // child a session leader.
  if (running() && pid_ > 0) {
    // The whole process group: the program and whatever it started (the
    // sysop's shell, say), which would otherwise be left behind; and the
    // program itself, should it not have its own group yet.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
  if (errPipe_ >= 0) close(errPipe_);
}

void Door::Send(std::string_view keys) {
  // Writes until every key is taken. When the terminal buffer is full, it pumps output for 10 ms
  // so a program blocked on its own writes can go on reading. On any other error, or with no
  // terminal, the remaining keys are dropped.
  while (!keys.empty() && master_ >= 0 && !masterEof_) {
    ssize_t n = write(master_, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      Pump(10);  // the program is not reading yet; keep its output flowing
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone
    }
  }
}

void Door::Reap(bool block) {
  // Collects the exit status only once; after exitCode_ is set, later calls return at once. Death
  // by signal is encoded as 128 plus the signal number, so SIGKILL gives 137.
  if (exitCode_ || pid_ <= 0) return;
  int status = 0;
  pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  // 0 while the child still runs, or -1 on error, and the status stays unset.
  if (done != pid_) return;
  ForgetFakeClock(pid_);
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Door::Pump(int ms) {
  // Waits up to ms for output, capped at 20 ms while the program runs and zero after it exits. It
  // then drains the terminal and the stderr pipe until a round reads nothing. Terminal bytes go
  // both to the raw log and to the emulator, emulator replies go back to the program, and finally
  // exit is checked without blocking.
  pollfd fds[2];
  int count = 0;
  if (master_ >= 0 && !masterEof_) fds[count++] = {master_, POLLIN, 0};
  if (errPipe_ >= 0) fds[count++] = {errPipe_, POLLIN, 0};
  // While the program runs, look at it at least every 20 ms: its end shows
  // only through waitpid once the terminal's last bytes have been read.
  int timeout = running() ? std::min(ms, 20) : 0;
  if (count == 0) {
    // With no descriptors to watch, poll is a plain sleep.
    if (timeout > 0) poll(nullptr, 0, timeout);
  } else {
    poll(fds, static_cast<nfds_t>(count), timeout);
  }
  char buffer[4096];
  // The loop goes on while any read returns bytes, so one Pump can take far more than the
  // 4096-byte buffer.
  for (;;) {
    bool got = false;
    if (master_ >= 0 && !masterEof_) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<size_t>(n));
        term_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        got = true;
      } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // EIO: every holder of the terminal's far side has closed it. The
        // master stays open so that the terminal's modes can still be read.
        masterEof_ = true;
      }
    }
    if (errPipe_ >= 0) {
      ssize_t n = read(errPipe_, buffer, sizeof buffer);
      if (n > 0) {
        stderr_.append(buffer, static_cast<size_t>(n));
        got = true;
      } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // End-of-file on the pipe means every writer has closed it. The descriptor is set to -1,
        // which also tells WaitForStderr that nothing more will come.
        close(errPipe_);
        errPipe_ = -1;
      }
    }
    if (!got) break;
  }
  // Replies are swapped out before sending, because Send may pump again and feed the emulator,
  // which can add fresh replies.
  if (!term_.replies.empty() && !masterEof_) {
    std::string replies;
    replies.swap(term_.replies);
    Send(replies);
  }
  // Exit is checked last, after this round's output has been read.
  Reap(false);
}

void Door::HangUp() {
  // Closing the master hangs up the program's terminal; masterEof_ stops any further reads and
  // sends.
  if (master_ >= 0) close(master_);
  master_ = -1;
  masterEof_ = true;
}

// One round of Pump with no waiting.
void Door::Poll() { Pump(0); }

bool Door::WaitUntilIdle(int ms) {
  // True once the running program has been seen blocked in poll on two rounds running with the
  // read byte count unchanged. False if it has exited or the time runs out.
  return running() && WaitUntilBlockedInPoll(pid_, [this] {
    Pump(0);
    return bytesRead();
  }, ms);
}

void Door::ReadFor(int ms) {
  // Keeps reading until ms have passed, whether or not anything arrives or the program ends.
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Remaining(deadline) > 0) Pump(Remaining(deadline));
}

bool Door::WaitForText(std::string_view text, int row, int ms) {
  // Checks before and after each wait, and gives up early once the program has exited and the
  // terminal is at end-of-file. row has the same meaning as in Screen::Contains.
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    Pump(0);
    if (screen().Contains(text, row)) return true;
    // Both checks are needed: an exited program can still leave output buffered on the terminal.
    if (!running() && masterEof_) return false;  // nothing more will come
    int left = Remaining(deadline);
    if (left == 0) return false;
    Pump(left);
  }
}

bool Door::WaitForStderr(std::string_view text, int ms) {
  // Works like WaitForText but on the collected stderr; it gives up once the program has exited
  // and the pipe has closed.
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    Pump(0);
    if (stderr_.find(text) != std::string::npos) return true;
    if (!running() && errPipe_ < 0) return false;
    int left = Remaining(deadline);
    if (left == 0) return false;
    Pump(left);
  }
}

std::optional<int> Door::WaitForExit(int ms) {
  // Waits for exit, then drains what is still buffered. It returns the exit code, or nullopt if
  // the program is still running at the deadline.
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (running()) {
    int left = Remaining(deadline);
    if (left == 0) return std::nullopt;
    Pump(left);
  }
  // Take what is still buffered on the terminal and the pipe.
  for (int i = 0; i < 100 && (!masterEof_ || errPipe_ >= 0); ++i) {
    size_t before = output_.size() + stderr_.size();
    Pump(0);
    if (output_.size() + stderr_.size() == before) break;
  }
  return exitCode_;
}

// ---------------------------------------------------------------- TmuxSession

std::string RunCommand(const std::vector<std::string>& argv, int* status) {
  // Runs argv with stdin on /dev/null and stderr passed through, capturing stdout until
  // end-of-file, then waits for the command. Status uses the same 128-plus-signal encoding as
  // Reap. It blocks until every holder of the pipe's write end has closed it.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    std::vector<char*> args;
    // execvp does not modify its arguments, so the const_cast is only for its signature.
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    dprintf(STDERR_FILENO, "exec %s: %s\n", args[0], strerror(errno));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  close(out[0]);
  int wstatus = 0;
  // Retries only when interrupted by a signal.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return text;
}

// User plus system CPU time of a process in milliseconds, read from /proc/<pid>/stat. It returns
// -1 when no ')' is found, for example when the file cannot be read. At 100 ticks per second, 250
// ticks give 2500 ms.
double ProcessCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');  // the command name may hold blanks
  if (close == std::string::npos) return -1;
  // Skipping ") " leaves the state field as the first token.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long ticks = 0;
  // Fields after the name start with field 3 (state); utime is 14, stime 15.
  for (int n = 3; n <= 15 && fields >> field; ++n)
    if (n >= 14) ticks += std::stoull(field);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// The process is blocked in poll() or ppoll() now (/proc/<pid>/syscall names
// the system call a blocked process is in; "running" when it is not blocked).
bool BlockedInPoll(pid_t pid) {
  // The first token is the system call number; "running", or an unreadable file, fails the
  // extraction and gives false.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(in >> number)) return false;
#ifdef SYS_poll
  // Some architectures have only ppoll, so SYS_poll is compared only where it exists.
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

}  // namespace

bool WaitUntilBlockedInPoll(pid_t pid, const std::function<std::size_t()>& read, int ms) {
  // Every ~20 ms it calls read, which should pump output and return a running byte total. It
  // counts rounds in a row with the process in poll and the total unchanged. After two such
  // rounds, one more read must still match, or the count restarts from the new total. For example,
  // totals 500, 500, 500 then 500 give true; a last read of 620 resets the count with 620 as the
  // baseline. The deadline is checked only at the top of the loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int seen = 0;
  std::size_t taken = read();
  while (std::chrono::steady_clock::now() < deadline) {
    const std::size_t now = read();
    // A round where the process is not in poll, or where new bytes arrived, resets the count.
    seen = BlockedInPoll(pid) && now == taken ? seen + 1 : 0;
    taken = now;
    if (seen == 2) {
      const std::size_t last = read();  // what it wrote before it blocked
      if (last == taken) return true;
      seen = 0;
      taken = last;
    }
    ::poll(nullptr, 0, 20);
  }
  return false;
}

// Starts a private tmux server whose socket sits in a new scratch directory, with one detached
// kCols×kRows session "qk" and no status line. Its shell runs the program through env, with the
// same environment and argv as Door, in the options' directory or else the test's current one. The
// exit code later appears in scratch/exit. Throws if tmux reports failure.
TmuxSession::TmuxSession(const RunOptions& options)
    : scratch_(MakeTempDir("qorkeno-tmux")) {
  // The server's socket lives in the scratch directory, so it is unique to
  // this session and goes away with it.
  socket_ = scratch_ + "/tmux.sock";
  // The pane's shell runs the program, writes its exit code, then keeps the
  // pane open without touching the screen, so the last picture stays.
  std::string command = "env";
  // Every name=value pair and argument is single-quoted, so spaces, quotes and the $LIB in
  // LD_PRELOAD reach the program unexpanded by the shell.
  for (const auto& [name, value] : ProgramEnv(options)) command += ' ' + ShellQuote(name + "=" + value);
  for (const auto& arg : ProgramArgv(options)) command += ' ' + ShellQuote(arg);
  // The code is written to a temporary name and then renamed, so WaitForExit never reads a
  // half-written file.
  command += "; echo $? > " + ShellQuote(scratch_ + "/exit.tmp") + " && mv " + ShellQuote(scratch_ + "/exit.tmp") +
             " " + ShellQuote(scratch_ + "/exit") + "; exec sleep 86400";
  std::string directory = options.directory.empty() ? fs::current_path().string() : options.directory;
  int status = 0;
  // -f /dev/null skips any user tmux configuration, -u forces UTF-8, and ";" chains the two tmux
  // commands in one invocation.
  RunCommand({"tmux", "-u", "-S", socket_, "-f", "/dev/null", "set-option", "-g", "status", "off", ";",
              "new-session", "-d", "-x", std::to_string(kCols), "-y", std::to_string(kRows), "-s", "qk", "-c",
              directory, command},
             &status);
  if (status != 0) throw std::runtime_error("tmux new-session failed");
}

TmuxSession::~TmuxSession() {
  // Ends the session's server, then removes the scratch directory together with the socket and the
  // exit file.
  RunCommand({"tmux", "-S", socket_, "kill-server"});
  std::error_code ignored;
  fs::remove_all(scratch_, ignored);
}

std::string TmuxSession::Tmux(std::vector<std::string> args) const {
  // Every command addresses this session's own socket, with UTF-8 forced.
  args.insert(args.begin(), {"tmux", "-u", "-S", socket_});
  return RunCommand(args);
}

// -l sends the text literally; Key instead passes a tmux key name, such as Enter, for tmux to
// translate.
void TmuxSession::Type(std::string_view text) { Tmux({"send-keys", "-t", "qk", "-l", std::string(text)}); }

void TmuxSession::Key(std::string_view keyName) { Tmux({"send-keys", "-t", "qk", std::string(keyName)}); }

bool TmuxSession::Resize(int cols, int rows) {
  // Requests the size, then polls the pane every 20 ms until tmux reports it, for up to
  // kDeadlineMs; false on timeout. display-message output ends in a newline, hence the "\n".
  Tmux({"resize-window", "-t", "qk", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  const std::string size = std::to_string(cols) + "x" + std::to_string(rows) + "\n";
  const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  while (Tmux({"display-message", "-p", "-t", "qk", "#{pane_width}x#{pane_height}"}) != size) {
    if (Remaining(deadline) == 0) return false;
    poll(nullptr, 0, 20);
  }
  return true;
}

std::vector<std::string> TmuxSession::Capture() const {
  std::vector<std::string> rows;
  // Every call runs tmux afresh.
  std::istringstream in(Tmux({"capture-pane", "-p", "-t", "qk"}));
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  // Padded or cut to exactly kRows, so indexing by row - 1 stays in bounds.
  rows.resize(kRows);
  return rows;
}

std::string TmuxSession::Row(int row) const {
  // Rows are 1-based; one outside gives "". Each call captures the whole pane again.
  if (row < 1 || row > kRows) return "";
  return Capture()[static_cast<size_t>(row - 1)];
}

// -e keeps the colour and attribute escape sequences in the capture.
std::string TmuxSession::CaptureEscapes() const { return Tmux({"capture-pane", "-p", "-e", "-t", "qk"}); }

Screen TmuxSession::ColourScreen() const {
  // capture-pane -e writes each row as text with SGR sequences; a line feed
  // alone would keep the column, so each row is put in place explicitly.
  Emulator term;
  // A fresh Emulator maps the colours through the same PcColour rules as a Door's screen.
  std::istringstream in(CaptureEscapes());
  std::string line;
  for (int row = 1; row <= kRows && std::getline(in, line); ++row) {
    term.Feed("\x1b[0m\x1b[" + std::to_string(row) + ";1H");
    term.Feed(line);
  }
  return term.Snapshot();
}

bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& seen, int ms) const {
  // Each try captures the pane with a tmux invocation; it retries every 25 ms or less until seen
  // is true or the deadline passes.
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (seen(Capture())) return true;
    if (Remaining(deadline) == 0) return false;
    poll(nullptr, 0, std::min(25, Remaining(deadline)));  // look again shortly
  }
}

bool TmuxSession::WaitForText(std::string_view text, int row, int ms) const {
  return WaitFor(
      [&](const std::vector<std::string>& rows) {
        // Row 0 searches all rows; a row outside 1..kRows never matches.
        if (row == 0) {
          for (const auto& r : rows) {
            if (r.find(text) != std::string::npos) return true;
          }
          return false;
        }
        return row >= 1 && row <= kRows && rows[static_cast<size_t>(row - 1)].find(text) != std::string::npos;
      },
      ms);
}

std::optional<int> TmuxSession::WaitForExit(int ms) const {
  // Polls for the exit file written by the pane's shell; nullopt if it has not appeared by the
  // deadline.
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::ifstream in(scratch_ + "/exit");
    int code = 0;
    if (in >> code) return code;
    if (Remaining(deadline) == 0) return std::nullopt;
    poll(nullptr, 0, std::min(25, Remaining(deadline)));
  }
}

// ---------------------------------------------------------------- Caller

Caller::Caller() {
  // Opens a new pseudo-terminal master that does not become this process's controlling terminal.
  // grantpt and unlockpt must succeed before the door can open the far side by slavePath_.
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) throw std::runtime_error("no pty");
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  const char* name = ptsname(fd_);
  if (name == nullptr) throw std::runtime_error("no pty name");
  slavePath_ = name;
}

// Takes over an already connected descriptor, such as the caller end of a socket pair, and sets
// telnet framing and the charset from the arguments.
Caller::Caller(int fd, Wire wire, Charset charset)
    : fd_(fd), telnet_(wire == Wire::Telnet), utf8_(charset == Charset::Utf8) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RunOptions Caller::DoorOptions(const GameDir& dir, const char* date) const {
  // Runs in the game directory with QORKENO.CFG as argument and the faked date. The environment is
  // replaced by the single COM1 entry naming this terminal's far side.
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = date;
  options.env = {{"QORKENO_COM1", slavePath_}};
  return options;
}

void Caller::Hangup() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void Caller::Pump() {
  // Reads everything available, then sends the emulator's replies back only when answer_ is set;
  // otherwise the swap discards them.
  ReadOnly();
  if (!term_.replies.empty()) {
    std::string replies;
    replies.swap(term_.replies);
    if (answer_) Type(replies);
  }
}

void Caller::ReadOnly() {
  // Drains until EAGAIN, end-of-file or error, passing each chunk to Received. It never sends
  // replies, so SendWire can call it mid-write.
  char buffer[4096];
  for (;;) {
    if (fd_ < 0) return;
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      Received(std::string_view(buffer, static_cast<std::size_t>(n)));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // EAGAIN, or EIO once the door has closed the line
    }
  }
}

void Caller::Type(std::string_view keys, Door* door) {
  // On a telnet line, 255 (IAC) is doubled and CR is followed by NUL. For example "a\r" goes out
  // as 61 0D 00.
  std::string bytes;
  for (char c : keys) {
    bytes += c;
    if (telnet_ && c == kIac) bytes += kIac;
    if (telnet_ && c == '\r') bytes += '\0';
  }
  SendWire(bytes, door);
}

void Caller::SendWire(std::string_view bytes, Door* door) {
  // Writes every byte. On EAGAIN it waits up to 20 ms for either side, lets the door pump and
  // drains its own input, so that neither side stalls on a full buffer. It stops on other errors
  // or once hung up.
  while (!bytes.empty() && fd_ >= 0) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // Without a door, the second entry has fd -1, which poll ignores.
      pollfd fds[2] = {{fd_, POLLIN | POLLOUT, 0}, {door != nullptr ? door->outputFd() : -1, POLLIN, 0}};
      poll(fds, 2, 20);
      if (door != nullptr) door->Poll();
      ReadOnly();
    } else {
      return;
    }
  }
}

void Caller::Received(std::string_view bytes) {
  // Starting two bytes before the old end catches a three-byte ESC [ ! split across reads, without
  // matching text already searched. For example, if data_ held 10 bytes, the search starts at 8.
  const std::size_t from = data_.size() < 2 ? 0 : data_.size() - 2;  // a query split across reads
  // wire_ keeps the raw bytes; the telnet state lives in state_ across calls, so commands split
  // between reads are parsed correctly.
  wire_.append(bytes);
  std::string data;
  for (char c : bytes) {
    if (!telnet_) {
      data += c;
      continue;
    }
    switch (state_) {
      case State::Data:
        if (c == kIac)
          state_ = State::Iac;
        else
          data += c;
        break;
      case State::Iac:
        command_ = std::string(1, kIac) + c;
        // A doubled IAC is a literal 255 data byte.
        if (c == kIac) {
          data += c;
          state_ = State::Data;
        } else if (static_cast<std::uint8_t>(c) >= 251) {
          state_ = State::Option;
        } else {
          state_ = c == '\xFA' ? State::Sub : State::Data;
        }
        break;
      case State::Option:
        command_ += c;
        commands_.push_back(command_);
        Answer(command_);
        state_ = State::Data;
        break;
      case State::Sub:
        if (c == kIac) state_ = State::SubIac;
        break;
      case State::SubIac:
        // Inside a subnegotiation, IAC followed by anything other than 240 goes back to skipping.
        state_ = c == '\xF0' ? State::Data : State::Sub;
        break;
    }
  }
  data_ += data;
  // When rip_ is set, a new ESC [ ! queues kRipAnswer among the replies, which go back at the next
  // Pump when answer_ is set.
  if (rip_ && data_.find("\x1b[!", from) != std::string::npos) term_.replies += kRipAnswer;
  if (utf8_) {
    term_.Feed(data);
    return;
  }
  // Bytes 0x80 and up go through the code page 437 conversion; ASCII passes through unchanged.
  std::string shown;  // a BBS terminal shows code page 437
  for (char c : data) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80)
      shown += c;
    else
      platform::AppendUtf8(shown, b);
  }
  term_.Feed(shown);
}

// A telnet client: it asked for SUPPRESS-GO-AHEAD in its hello, takes the
// door's ECHO once, and refuses what the door asks it to do.
void Caller::Answer(const std::string& command) {
  // command holds three bytes, IAC, verb and option, as built in the Option state.
  const char verb = command[1], option = command[2];
  // The first WILL ECHO gets a DO ECHO; later ones are left unanswered.
  if (verb == '\xFB' && option == '\x01' && !echoAccepted_) {
    echoAccepted_ = true;
    SendWire(std::string("\xFF\xFD\x01"));
  } else if (verb == '\xFD' && refused_.find(option) == std::string::npos) {
    refused_ += option;
    SendWire(std::string("\xFF\xFC") + option);
  }
}

// ---------------------------------------------------------------- Call

std::pair<int, int> SocketPair() {
  int pair[2];
  // A connected Unix stream pair. Close-on-exec is cleared only on the first end so the door
  // program can inherit it; the second stays with the test.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair failed");
  fcntl(pair[0], F_SETFD, 0);
  return {pair[0], pair[1]};
}

Call::Call(LineKind kind, RunOptions options, Caller::Wire wire, Caller::Charset charset,
           const std::function<void(RunOptions&, int doorEnd)>& nameLine) {
  // Three lines are possible. On a pseudo-terminal, the Caller owns the master and the door opens
  // the far side by path, with the Caller's default wire and charset. On stdio, a socket end is
  // the program's stdin and stdout. Otherwise the door inherits a socket end named in the
  // environment, or named by the nameLine hook, which may edit the options.
  if (kind == LineKind::PseudoTerminal) {
    caller_ = std::make_unique<Caller>();
    options.env.emplace_back("QORKENO_COM1", caller_->slavePath());
    door_ = std::make_unique<Door>(options);
    return;
  }
  const auto [doorEnd, callerEnd] = SocketPair();
  if (kind == LineKind::Stdio) {
    options.env.emplace_back("QORKENO_COM1", "stdio");
    door_ = std::make_unique<Door>(options, doorEnd, doorEnd);
  } else {
    if (nameLine)
      nameLine(options, doorEnd);
    else
      options.env.emplace_back("QORKENO_COM1", "fd:" + std::to_string(doorEnd));
    door_ = std::make_unique<Door>(options);
  }
  // The door process inherited its own copy. Closing the test's copy lets the caller see
  // end-of-file once the door closes its end.
  close(doorEnd);  // the door has its own
  caller_ = std::make_unique<Caller>(callerEnd, wire, charset);
}

// ---------------------------------------------------------------- Playing a call

bool WaitUntil(Door& door, Caller& caller, const std::function<bool()>& done, int ms) {
  // Each round pumps the door, then the caller, then tests done. Once the door has exited, it
  // pumps and tests one last time. Otherwise it waits up to 20 ms for output on either side. done
  // may itself type and wait, as Press does.
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    door.Poll();
    caller.Pump();
    if (done()) return true;
    if (!door.running()) {
      door.Poll();
      caller.Pump();
      return done();
    }
    const int left = Remaining(deadline);
    if (left == 0) return false;
    pollfd fds[2] = {{door.outputFd(), POLLIN, 0}, {caller.fd(), POLLIN, 0}};
    poll(fds, 2, std::min(left, 20));
  }
}

std::size_t PumpBoth(Door& door, Caller& caller) {
  // The combined total grows whenever either side receives bytes, which is what
  // WaitUntilBlockedInPoll needs as its progress count.
  door.Poll();
  caller.Pump();
  return door.bytesRead() + caller.wire().size();
}

bool WaitUntilIdle(Door& door, Caller& caller, int ms) {
  // Idle means the door is blocked in poll and neither side got new bytes over two rounds.
  return WaitUntilBlockedInPoll(door.pid(), [&] { return PumpBoth(door, caller); }, ms);
}

bool CallerSees(Door& door, Caller& caller, std::string_view text, int row, int ms) {
  return WaitUntil(door, caller, [&] { return caller.screen().Contains(text, row); }, ms);
}

bool Press(Door& door, Caller& caller, std::string_view key, const std::function<bool()>& seen) {
  // Tests seen before each press, so the key is not sent once its effect shows. It types, waits up
  // to 300 ms, and repeats for up to 20 s, so a slow program may receive the key more than once.
  return WaitUntil(
      door, caller,
      [&] {
        if (seen()) return true;
        caller.Type(key, &door);
        return WaitUntil(door, caller, seen, 300);
      },
      20000);
}

bool Press(Door& door, Caller& caller, std::string_view key, std::string_view text, int row) {
  return Press(door, caller, key, [&] { return caller.screen().Contains(text, row); });
}

// A settlement screen is recognised by its prompt on row 13.
bool AtSettlement(const Screen& s) { return s.Row(13).find("Press a key to continue") != std::string::npos; }

int PlayComputerPicksUntil(Door& door, Caller& caller, std::string_view endText) {
  // Types "x" on a settlement screen and "c" otherwise, waiting up to 2 s each time for the
  // settlement state to change. It stops when endText shows on row 23. It returns the number of
  // settlement screens left, or -1 after 60 s or if the door exits first.
  int settled = 0;
  const bool ended = WaitUntil(
      door, caller,
      [&] {
        const Screen s = caller.screen();
        if (s.Contains(endText, 23)) return true;
        const bool settlement = AtSettlement(s);
        caller.Type(settlement ? "x" : "c", &door);
        WaitUntil(door, caller, [&] { return AtSettlement(caller.screen()) != settlement; }, 2000);
        // A settlement is counted only once the key has actually taken the screen away.
        if (settlement && !AtSettlement(caller.screen())) ++settled;
        return false;
      },
      60000);
  return ended ? settled : -1;
}

std::optional<int> WaitForEnd(Door& door, Caller* caller, int ms) {
  // With a caller, it waits for the door to exit while pumping both sides, so the door never
  // stalls on a full line. It then drains the caller and collects the door's exit code and
  // remaining output. Each wait may use the full ms.
  if (caller != nullptr && !WaitUntil(door, *caller, [&] { return !door.running(); }, ms)) return std::nullopt;
  if (caller != nullptr) caller->Pump();
  return door.WaitForExit(ms);
}

}  // namespace e2e
