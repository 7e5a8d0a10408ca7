// Remote idle CPU benchmark: the processor time of a door whose remote caller
// (on a pseudo-terminal, answered by a terminal emulator) sits at the main
// menu. The key wait blocks in poll on the line and the sysop's keyboard
// until its next due check, so the figure should be a few milliseconds.
//
// Build and run by hand (not a test):
//   cmake -S . -B build-bench -G Ninja -DQORKENO_BENCH=ON
//   ninja -C build-bench remote_idle_cpu
//   build-bench/tests/bench/remote_idle_cpu [seconds]     (default 30)
//
// It starts `qorkeno QORKENO.CFG` in a fresh copy of demo/ with the demo
// DOOR.SYS (COM1 at 38400) and QORKENO_COM1 naming the pseudo-terminal,
// reaches the menu, reads the program's CPU time (utime + stime from
// /proc/<pid>/stat) at the start and the end of the idle period, then drops
// the caller's line and reports.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/harness.h"

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (seconds <= 0) seconds = 30;

  e2e::GameDir dir;
  e2e::Caller caller;
  e2e::RunOptions options = e2e::InGameDir(dir, {"QORKENO.CFG"});
  options.env = {{"QORKENO_COM1", caller.slavePath()}};
  e2e::Door door(options);
  if (!e2e::CallerSees(door, caller, "Press a key to continue", 23, 20000)) {
    std::fprintf(stderr, "remote_idle_cpu: no title screen\n%s", caller.screen().Text().c_str());
    return 1;
  }
  caller.Type(" ", &door);
  if (!e2e::CallerSees(door, caller, "Please Choose P, H, I, or Q", 18)) {
    std::fprintf(stderr, "remote_idle_cpu: no menu\n%s", caller.screen().Text().c_str());
    return 1;
  }

  const double before = e2e::ProcessCpuMs(door.pid());
  const std::size_t lineBytes = caller.wire().size();
  std::printf("remote_idle_cpu: caller at the menu; idling %d s...\n", seconds);
  std::fflush(stdout);
  e2e::WaitUntil(door, caller, [] { return false; }, seconds * 1000);
  const double after = e2e::ProcessCpuMs(door.pid());
  const std::size_t idleLineBytes = caller.wire().size() - lineBytes;

  const auto dropped = std::chrono::steady_clock::now();
  caller.Hangup();
  const auto code = e2e::WaitForEnd(door, &caller);
  const double exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - dropped).count();

  std::printf("remote_idle_cpu: CPU while idle at the menu for %d s: %.0f ms (clock tick %ld ms)\n", seconds,
              after - before, 1000 / sysconf(_SC_CLK_TCK));
  std::printf("remote_idle_cpu: bytes sent to the caller while idle: %zu\n", idleLineBytes);
  std::printf("remote_idle_cpu: carrier dropped; the door ended %.0f ms later with exit code %s\n", exitMs,
              code ? std::to_string(*code).c_str() : "none (still running)");
  return code && *code == 0 ? 0 : 1;
}
