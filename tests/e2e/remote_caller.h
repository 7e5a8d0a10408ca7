// A remote caller for end-to-end tests: a pseudo-terminal whose slave the
// door opens as its COM port (QORKENO_COMn), while the test plays the caller's
// terminal on the master. Everything the door sends is fed to a real ANSI
// terminal emulator (libvterm), which also answers the door's cursor-position
// query as a terminal does, unless told to stay silent. The caller's terminal
// shows code page 437, as a BBS terminal program does: bytes from 80h up are
// given to the emulator as their glyphs.
//
// The door writes to two terminals (the caller's line and the sysop's), so
// every wait here reads both: a terminal nobody reads would stall the door.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "e2e/harness.h"
#include "platform/cp437.h"

namespace e2e {

class RemoteCaller {
 public:
  RemoteCaller() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    const char* name = ptsname(master_);
    if (name == nullptr) throw std::runtime_error("no pty name");
    slavePath_ = name;
  }
  ~RemoteCaller() { Hangup(); }
  RemoteCaller(const RemoteCaller&) = delete;
  RemoteCaller& operator=(const RemoteCaller&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int fd() const { return master_; }

  // Options to start the door in `dir` for this caller on COM1 (the demo
  // DOOR.SYS names COM1 at 38400 bit/s), with the clock set by libfaketime at `date`.
  RunOptions DoorOptions(const GameDir& dir, const char* date) const {
    RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
    options.fakeDate = date;
    options.env = {{"QORKENO_COM1", slavePath_}};
    return options;
  }

  // The terminal answers the cursor-position query (true) or stays silent.
  void AnswerQueries(bool answer) { answer_ = answer; }
  // The terminal also speaks RIPscrip: it answers the RIPscrip query
  // (ESC "[!") with its version, before the answers that come after it.
  void AnswerRip(bool answer) { rip_ = answer; }

  // Reads what the door has sent; answers what the terminal answers.
  void Pump() {
    if (master_ < 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        Received(std::string_view(buffer, static_cast<std::size_t>(n)));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EAGAIN, or EIO once the door has closed the line
      }
    }
    if (!term_.replies.empty()) {
      std::string replies;
      replies.swap(term_.replies);
      if (answer_) Write(replies, nullptr);
    }
  }

  static constexpr std::string_view kRipAnswer = "RIPSCRIP015400";

  // Types bytes on the caller's terminal; keeps the door's output flowing
  // (on both terminals) while the line is full.
  void Send(std::string_view bytes, PtyProcess* door) { Write(bytes, door); }

  // The caller goes away: the door's side of the line hangs up.
  void Hangup() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  Screen screen() const { return term_.Snapshot(); }
  const std::string& output() const { return output_; }

 private:
  void Write(std::string_view bytes, PtyProcess* door) {
    while (!bytes.empty() && master_ >= 0) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        pollfd fds[2] = {{master_, POLLIN | POLLOUT, 0}, {door ? door->masterFd() : -1, POLLIN, 0}};
        poll(fds, 2, 20);
        if (door) door->Poll();
        ReadOnly();
      } else {
        return;
      }
    }
  }
  void ReadOnly() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      Received(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }

  void Received(std::string_view bytes) {
    const std::size_t from = output_.size() < 2 ? 0 : output_.size() - 2;  // a query split across reads
    output_.append(bytes);
    if (rip_ && output_.find("\x1b[!", from) != std::string::npos) term_.replies += kRipAnswer;
    std::string shown;
    for (char c : bytes) {
      const auto b = static_cast<std::uint8_t>(c);
      if (b < 0x80)
        shown += c;
      else
        platform::AppendUtf8(shown, b);
    }
    term_.Feed(shown);
  }

  int master_ = -1;
  std::string slavePath_;
  Emulator term_;
  std::string output_;
  bool answer_ = true;
  bool rip_ = false;
};

// The descriptor that tells when the door has written something.
inline int OutputFd(const PtyProcess& door) { return door.masterFd(); }

// Waits until `done` holds, reading what the door writes (its terminal, or
// whatever `DoorT` watches) and the caller's line; false at the deadline or
// when the door has ended and `done` still fails.
template <class DoorT, class CallerT>
bool WaitUntil(DoorT& door, CallerT& caller, const std::function<bool()>& done, int ms = kDeadlineMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    door.Poll();
    caller.Pump();
    if (done()) return true;
    if (!door.running()) {
      door.Poll();
      caller.Pump();
      return done();
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fds[2] = {{OutputFd(door), POLLIN, 0}, {caller.fd(), POLLIN, 0}};
    poll(fds, 2, static_cast<int>(std::min<long long>(left, 20)));
  }
}

// Waits until the door waits for a key, with the output on both terminals
// read (see WaitUntilBlockedInPoll).
inline bool WaitUntilIdle(PtyProcess& door, RemoteCaller& caller, int ms = kDeadlineMs) {
  return WaitUntilBlockedInPoll(
      door.pid(),
      [&] {
        door.Poll();
        caller.Pump();
      },
      ms);
}

// The caller types keys on the line: on this caller's pseudo-terminal they go
// as they are. (Other callers give their own TypeKey, found the same way as
// OutputFd.)
inline void TypeKey(PtyProcess& door, RemoteCaller& caller, std::string_view keys) { caller.Send(keys, &door); }

// Waits for the text on the caller's screen (row 0: anywhere).
template <class DoorT, class CallerT>
bool CallerSees(DoorT& door, CallerT& caller, std::string_view text, int row = 0, int ms = kDeadlineMs) {
  return WaitUntil(door, caller, [&] { return caller.screen().Contains(text, row); }, ms);
}

// Presses the caller's key until `seen` holds: keys typed ahead of a prompt
// are thrown away, so a key that came too early is pressed again (and a money
// event takes the key that ends it).
template <class DoorT, class CallerT>
bool Press(DoorT& door, CallerT& caller, std::string_view key, const std::function<bool()>& seen) {
  return WaitUntil(
      door, caller,
      [&] {
        if (seen()) return true;
        TypeKey(door, caller, key);
        return WaitUntil(door, caller, seen, 300);
      },
      20000);
}

// Presses the caller's key until the text shows (row 0: anywhere).
template <class DoorT, class CallerT>
bool Press(DoorT& door, CallerT& caller, std::string_view key, std::string_view text, int row) {
  return Press(door, caller, key, [&] { return caller.screen().Contains(text, row); });
}

// The settlement of a game: its prompt in the message area.
inline bool AtSettlement(const Screen& s) { return s.Row(13).find("Press a key to continue") != std::string::npos; }

// Plays the games left today with the computer's picks, from the first board
// until `endText` shows on row 23: "C" at each board, a key at each
// settlement, each pressed until it has its effect (a money event may take a
// key). The number of games settled, or -1 when the end did not come.
template <class DoorT, class CallerT>
int PlayComputerPicksUntil(DoorT& door, CallerT& caller, std::string_view endText) {
  int settled = 0;
  const bool ended = WaitUntil(
      door, caller,
      [&] {
        const Screen s = caller.screen();
        if (s.Contains(endText, 23)) return true;
        const bool settlement = AtSettlement(s);
        TypeKey(door, caller, settlement ? "x" : "c");
        WaitUntil(door, caller, [&] { return AtSettlement(caller.screen()) != settlement; }, 2000);
        if (settlement && !AtSettlement(caller.screen())) ++settled;
        return false;
      },
      60000);
  return ended ? settled : -1;
}

// Waits for the door to end, reading both terminals; its exit code.
inline std::optional<int> WaitForRemoteExit(PtyProcess& door, RemoteCaller& caller, int ms = kDeadlineMs) {
  if (!WaitUntil(door, caller, [&] { return !door.running(); }, ms)) return std::nullopt;
  caller.Pump();
  return door.WaitForExit(ms);
}

}  // namespace e2e
