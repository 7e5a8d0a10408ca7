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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/harness.h"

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

std::string gProgram;  // empty: this build's

// The configuration names DOOR32; door32.sys hands over `handle` as a telnet socket.
void UseDoor32(const e2e::GameDir& dir, int handle) {
  const std::string config = dir.Read("QORKENO.CFG");
  dir.Write("QORKENO.CFG", "DOOR32" + config.substr(config.find("\r\n")));
  dir.Write("door32.sys", "2\r\n" + std::to_string(handle) +
                              "\r\n38400\r\nQOR Demo BBS\r\n1\r\nJohn Q Public\r\nJohnny\r\n30\r\n60\r\n1\r\n1\r\n");
}

// One start of the door on a line of `kind` for a terminal that answers as
// `t` says; the seconds until its first screen is on the caller's.
double Start(const e2e::GameDir& dir, e2e::LineKind kind, Terminal t) {
  e2e::RunOptions options = e2e::InGameDir(dir, {"QORKENO.CFG"});
  options.program = gProgram;
  const bool socket = kind == e2e::LineKind::Socket;
  const auto start = Clock::now();
  e2e::Call call(kind, options, socket ? e2e::Caller::Wire::Telnet : e2e::Caller::Wire::Plain,
                 e2e::Caller::Charset::Cp437, [&dir](e2e::RunOptions&, int doorEnd) { UseDoor32(dir, doorEnd); });
  e2e::Door& door = call.door();
  e2e::Caller& caller = call.caller();
  caller.AnswerQueries(t != Terminal::Neither);
  caller.AnswerRip(t == Terminal::Both);
  if (!e2e::CallerSees(door, caller, FirstScreen(t), 0, 20000))
    throw std::runtime_error(std::string("no first screen:\n") + caller.screen().Text());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  caller.Hangup();
  if (!e2e::WaitForEnd(door, nullptr, 20000)) throw std::runtime_error("the door did not end");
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
        for (int i = 0; i < runs; ++i) pty.push_back(Start(dir, e2e::LineKind::PseudoTerminal, t));
      }
      {
        e2e::GameDir dir;
        for (int i = 0; i < runs; ++i) socket.push_back(Start(dir, e2e::LineKind::Socket, t));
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
