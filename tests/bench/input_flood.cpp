// Input flood benchmark: the processor time a door spends on a caller who
// floods the line with keys it ignores, per megabyte of input, at the main
// menu and in the spot selection, on three kinds of line:
//
//   pseudo-terminal   QORKENO_COM1 names it; a sysop terminal mirrors the session
//   telnet socket     QORKENO_COM1=fd:N, a socket the door does the telnet work on
//   stdio socket      QORKENO_COM1=stdio, a socket as standard input and output
//
// The caller writes "x" in 4 KiB writes from a thread while the door's output
// is read; the figure is the door's CPU time (utime + stime from
// /proc/<pid>/stat) from the moment it waits at the place until it waits there
// again with every byte taken. The read and write system calls per kilobyte
// come from /proc/<pid>/io. With --strace, each flood runs a second time under
// `strace -c` and every system call is counted per kilobyte (strace slows the
// door down, so that pass gives no CPU figure).
//
// Build and run by hand (not a test):
//   cmake -S . -B build-bench -G Ninja -DQORKENO_BENCH=ON
//   ninja -C build-bench input_flood
//   build-bench/tests/bench/input_flood [kilobytes] [--strace]     (default 4096)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "testing/flood.h"

namespace {

using namespace e2e;
using testing_flood::Flood;

enum class Place { Menu, Selection };

struct Io {
  long long reads = 0, writes = 0;
};

// The read and write system calls of a process so far (syscr, syscw).
Io ProcessIo(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  Io io;
  std::string name;
  long long value = 0;
  while (in >> name >> value) {
    if (name == "syscr:") io.reads = value;
    if (name == "syscw:") io.writes = value;
  }
  return io;
}

// `strace -c` attached to a process until Finish(): calls per system call.
class Strace {
 public:
  explicit Strace(pid_t pid) : file_("/tmp/qorkeno-input-flood-" + std::to_string(getpid()) + ".strace") {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string target = std::to_string(pid);
      execlp("strace", "strace", "-c", "-f", "-q", "-o", file_.c_str(), "-p", target.c_str(), nullptr);
      _exit(127);
    }
    // Attached once the process names its tracer.
    for (int i = 0; i < 500 && !Traced(pid); ++i) poll(nullptr, 0, 10);
  }
  std::map<std::string, long long> Finish() {
    kill(pid_, SIGINT);
    waitpid(pid_, nullptr, 0);
    std::map<std::string, long long> calls;
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      // % time, seconds, usecs/call, calls, [errors,] syscall
      if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
      calls[w.back()] = std::atoll(w[3].c_str());
    }
    std::remove(file_.c_str());
    return calls;
  }

 private:
  static bool Traced(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
  }
  std::string file_;
  pid_t pid_ = -1;
};

// Brings the caller to the place and floods it there; prints the figures.
bool Measure(const char* line, Place place, Door& door, Caller& caller, pid_t pid, long bytes, bool strace) {
  const char* where = place == Place::Menu ? "menu" : "spot selection";
  const auto idle = [&] {
    return WaitUntilBlockedInPoll(pid, [&] { return PumpBoth(door, caller); }, 60000);
  };
  if (!CallerSees(door, caller, "Press a key to continue", 23, 20000) ||
      !Press(door, caller, " ", "Please Choose P, H, I, or Q", 18) ||
      (place == Place::Selection && !Press(door, caller, "p", "Please choose your spots", 9)) || !idle()) {
    std::fprintf(stderr, "input_flood: %s: the %s was not reached\n%s", line, where, caller.screen().Text().c_str());
    return false;
  }
  const auto flood = [&] {
    Flood flood(caller.fd(), "x", static_cast<std::size_t>(bytes));
    const bool sent = WaitUntil(door, caller, [&] { return flood.finished(); }, 600000);
    return sent && flood.sent() == static_cast<std::size_t>(bytes) && idle();
  };

  const double cpuBefore = ProcessCpuMs(pid);
  const Io ioBefore = ProcessIo(pid);
  const auto start = std::chrono::steady_clock::now();
  if (!flood()) {
    std::fprintf(stderr, "input_flood: %s, %s: the flood was not taken\n", line, where);
    return false;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = (ProcessCpuMs(pid) - cpuBefore) / 1000.0;
  const Io io = ProcessIo(pid);
  const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0), kb = static_cast<double>(bytes) / 1024.0;
  std::printf("input_flood: %-15s %-14s %6.2f MB in %6.2f s: CPU %7.3f s = %7.4f CPU s per MB;"
              " per KB %7.2f reads, %6.2f writes\n",
              line, where, mb, seconds, cpu, cpu / mb, static_cast<double>(io.reads - ioBefore.reads) / kb,
              static_cast<double>(io.writes - ioBefore.writes) / kb);
  if (strace) {
    Strace tracer(pid);
    if (!flood()) {
      std::fprintf(stderr, "input_flood: %s, %s: the flood under strace was not taken\n", line, where);
      return false;
    }
    long long total = 0;
    std::string each;
    for (const auto& [name, calls] : tracer.Finish()) {
      if (name == "total") {
        total = calls;
        continue;
      }
      char text[64];
      std::snprintf(text, sizeof text, " %s %.2f", name.c_str(), static_cast<double>(calls) / kb);
      each += text;
    }
    std::printf("input_flood: %-15s %-14s system calls per KB (strace): %.2f:%s\n", line, where,
                static_cast<double>(total) / kb, each.c_str());
  }
  std::fflush(stdout);
  return true;
}

bool OnALine(LineKind kind, Place place, long bytes, bool strace) {
  GameDir dir;
  Call call(kind, InGameDir(dir, {"QORKENO.CFG"}), kind == LineKind::Socket ? Caller::Wire::Telnet : Caller::Wire::Plain);
  const char* line = kind == LineKind::PseudoTerminal ? "pseudo-terminal"
                     : kind == LineKind::Socket       ? "telnet socket"
                                                      : "stdio socket";
  return Measure(line, place, call.door(), call.caller(), call.door().pid(), bytes, strace);
}

}  // namespace

int main(int argc, char** argv) {
  long kilobytes = 4096;
  bool strace = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--strace") == 0)
      strace = true;
    else if (std::atol(argv[i]) > 0)
      kilobytes = std::atol(argv[i]);
  }
  if (strace && std::system("strace -V > /dev/null 2>&1") != 0) {
    std::fprintf(stderr, "input_flood: no strace here; the system calls are counted without it\n");
    strace = false;
  }
  const long bytes = kilobytes * 1024;
  bool ok = true;
  for (const Place place : {Place::Menu, Place::Selection}) {
    ok = OnALine(LineKind::PseudoTerminal, place, bytes, strace) && ok;
    ok = OnALine(LineKind::Socket, place, bytes, strace) && ok;
    ok = OnALine(LineKind::Stdio, place, bytes, strace) && ok;
  }
  return ok ? 0 : 1;
}
