// Idle CPU benchmark: how much processor time a door idling at the main menu
// uses. An idle door blocks in poll until its next due check, so the figure
// should be a few milliseconds at most.
//
// Build and run by hand (not a test):
//   cmake -S . -B build-bench -G Ninja -DQORKENO_BENCH=ON
//   ninja -C build-bench idle_cpu
//   build-bench/tests/bench/idle_cpu [seconds]     (default 30)
//
// It starts `qorkeno QORKENO.CFG /L` on a pseudo-terminal in a fresh copy of
// demo/, types a name, reaches the menu, then reads the program's CPU time
// (utime + stime from /proc/<pid>/stat) at the start and the end of the idle
// period, ends the door with F9 and reports.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/harness.h"

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (seconds <= 0) seconds = 30;

  e2e::GameDir dir;
  e2e::Door door(e2e::InGameDir(dir, {"QORKENO.CFG", "/L"}));
  if (!door.WaitForText("Please enter your name:")) {
    std::fprintf(stderr, "idle_cpu: no name prompt\n%s", door.screen().Text().c_str());
    return 1;
  }
  door.Send("Bench Mark\r");
  if (!door.WaitForText("Press a key to continue", 23)) {
    std::fprintf(stderr, "idle_cpu: no title screen\n%s", door.screen().Text().c_str());
    return 1;
  }
  door.Send(" ");
  if (!door.WaitForText("Please Choose P, H, I, or Q", 18)) {
    std::fprintf(stderr, "idle_cpu: no menu\n%s", door.screen().Text().c_str());
    return 1;
  }

  double before = e2e::ProcessCpuMs(door.pid());
  size_t bytesBefore = door.output().size();
  std::printf("idle_cpu: at the menu; idling %d s...\n", seconds);
  std::fflush(stdout);
  door.ReadFor(seconds * 1000);
  double after = e2e::ProcessCpuMs(door.pid());
  size_t idleBytes = door.output().size() - bytesBefore;

  door.Send(e2e::kF9);
  auto code = door.WaitForExit();
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  double total = (children.ru_utime.tv_sec + children.ru_stime.tv_sec) * 1000.0 +
                 (children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1000.0;

  std::printf("idle_cpu: CPU while idle at the menu for %d s: %.0f ms (clock tick %ld ms)\n", seconds,
              after - before, 1000 / sysconf(_SC_CLK_TCK));
  std::printf("idle_cpu: bytes written to the terminal while idle: %zu\n", idleBytes);
  std::printf("idle_cpu: CPU of the whole run (start-up, idle, F9): %.1f ms; exit code %s\n", total,
              code ? std::to_string(*code).c_str() : "none (still running)");
  return code && *code == 0 ? 0 : 1;
}
