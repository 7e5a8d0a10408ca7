// Start-to-title benchmark: the seconds from starting the door to the title
// screen on the caller's terminal, for a terminal that answers the ANSI query
// only, one that answers the RIPscrip query too, and one that answers neither
// (its refusal screen instead of the title), on two kinds of line: a
// pseudo-terminal (QORKENO_COM1, DOOR.SYS) and a telnet socket handed over in
// DOOR32.SYS (comm type 2).
//
// Build and run by hand (not a test):
//   cmake -S . -B build-bench -G Ninja -DQORKENO_BENCH=ON
//   ninja -C build-bench start_to_title
//   build-bench/tests/bench/start_to_title [runs [program]]
//
// runs: 5 of each by default; program: another qorkeno binary to measure (an
// installed one, an older build), instead of this build's.
//
// Each kind of terminal runs `runs` times in one copy of demo/ (the first run
// also creates the player file and the high scores); the median is reported.
// The caller hangs up at the title, and the next run starts once the door has
// ended.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/remote_caller.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Terminal { Ansi, Both, Neither };

const char* Name(Terminal t) {
  return t == Terminal::Ansi ? "ANSI only" : t == Terminal::Both ? "RIPscrip and ANSI" : "neither";
}

// What the caller's screen shows when the door's first screen is up.
const char* FirstScreen(Terminal t) {
  return t == Terminal::Neither ? "does not support ANSI controls" : "Press a key to continue";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One start on a pseudo-terminal line answered by a terminal emulator.
std::string gProgram;  // empty: this build's

double PtyStart(const e2e::GameDir& dir, Terminal t) {
  e2e::RemoteCaller caller;
  caller.AnswerQueries(t != Terminal::Neither);
  caller.AnswerRip(t == Terminal::Both);
  e2e::RunOptions options = e2e::InGameDir(dir, {"QORKENO.CFG"});
  options.env = {{"QORKENO_COM1", caller.slavePath()}};
  options.program = gProgram;
  const auto start = Clock::now();
  e2e::PtyProcess door(options);
  if (!e2e::CallerSees(door, caller, FirstScreen(t), 0, 20000))
    throw std::runtime_error(std::string("no first screen:\n") + caller.screen().Text());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  caller.Hangup();
  if (!e2e::WaitForRemoteExit(door, caller, 20000)) throw std::runtime_error("the door did not end");
  return seconds;
}

// A telnet client on the caller's end of a socket: it takes the door's
// telnet commands out of what it reads, and answers the queries it finds
// there as the terminal would (RIPscrip first, in the order asked).
struct TelnetCaller {
  int fd;
  Terminal terminal;
  std::string data;  // what the door sent, telnet commands taken out
  std::size_t looked = 0;
  int skip = 0;      // bytes of a telnet command still to drop

  void Pump() {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
      for (ssize_t i = 0; i < n; ++i) {
        const char c = buffer[i];
        if (skip > 0) {
          --skip;
        } else if (c == '\xFF') {
          skip = 2;  // the door sends only three-byte option commands and IAC IAC
        } else {
          data += c;
        }
      }
    if (terminal == Terminal::Neither) return;
    // A query is looked at once all of it has come (ESC "[!" or ESC "[6n").
    std::string answer;
    for (std::size_t at; (at = data.find("\x1b[", looked)) != std::string::npos && at + 3 < data.size();) {
      if (data[at + 2] == '!' && terminal == Terminal::Both) answer += "RIPSCRIP015400";
      if (data.compare(at + 2, 2, "6n") == 0) answer += "\x1b[1;1R";
      looked = at + 2;
    }
    if (!answer.empty() && write(fd, answer.data(), answer.size()) < 0) throw std::runtime_error("write failed");
  }
};

// The configuration names DOOR32; door32.sys hands over `handle` as a telnet socket.
void UseDoor32(const e2e::GameDir& dir, int handle) {
  const std::string config = dir.Read("QORKENO.CFG");
  dir.Write("QORKENO.CFG", "DOOR32" + config.substr(config.find("\r\n")));
  dir.Write("door32.sys", "2\r\n" + std::to_string(handle) +
                              "\r\n38400\r\nQOR Demo BBS\r\n1\r\nJohn Q Public\r\nJohnny\r\n30\r\n60\r\n1\r\n1\r\n");
}

double SocketStart(const e2e::GameDir& dir, Terminal t) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair failed");
  fcntl(pair[0], F_SETFD, 0);  // the door's end, open across exec
  fcntl(pair[1], F_SETFL, O_NONBLOCK);
  UseDoor32(dir, pair[0]);
  TelnetCaller caller{pair[1], t, "", 0, 0};
  e2e::RunOptions options = e2e::InGameDir(dir, {"QORKENO.CFG"});
  options.program = gProgram;
  const auto start = Clock::now();
  e2e::PtyProcess door(options);
  close(pair[0]);
  const auto deadline = start + std::chrono::seconds(20);
  while (caller.data.find(FirstScreen(t)) == std::string::npos) {
    if (Clock::now() > deadline || !door.running())
      throw std::runtime_error("no first screen on the socket:\n" + caller.data);
    door.Poll();
    caller.Pump();
    pollfd fds[2] = {{caller.fd, POLLIN, 0}, {door.masterFd(), POLLIN, 0}};
    poll(fds, 2, 10);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(caller.fd);
  if (!door.WaitForExit(20000)) throw std::runtime_error("the door did not end");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs <= 0) runs = 5;
  if (argc > 2) gProgram = argv[2];
  std::printf("start_to_title: seconds from the door's start to its first screen, median of %d runs\n", runs);
  std::printf("  %-20s %12s %14s\n", "terminal answers", "pty line", "telnet socket");
  try {
    for (Terminal t : {Terminal::Ansi, Terminal::Both, Terminal::Neither}) {
      std::vector<double> pty, socket;
      {
        e2e::GameDir dir;
        for (int i = 0; i < runs; ++i) pty.push_back(PtyStart(dir, t));
      }
      {
        e2e::GameDir dir;
        for (int i = 0; i < runs; ++i) socket.push_back(SocketStart(dir, t));
      }
      std::printf("  %-20s %11.3fs %13.3fs%s\n", Name(t), Median(pty), Median(socket),
                  t == Terminal::Neither ? "   (the refusal screen)" : "");
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "start_to_title: %s\n", e.what());
    return 1;
  }
  return 0;
}
