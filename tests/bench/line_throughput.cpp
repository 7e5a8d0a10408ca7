// Line throughput benchmark: how fast the door's output path (SendText, one
// write a byte with the flow-control checks of SendByte) moves text to a
// caller on a pseudo-terminal set to 115200 bit/s. A pseudo-terminal has no
// real rate, so the figure is what the path itself achieves; it is set
// against the 11,520 bytes a second a real 115200 bit/s line carries (8N1).
//
// Build and run by hand (not a test):
//   cmake -S . -B build-bench -G Ninja -DQORKENO_BENCH=ON
//   ninja -C build-bench line_throughput
//   build-bench/tests/bench/line_throughput [kilobytes]     (default 1024)
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/door_session.h"

int main(int argc, char** argv) {
  const long kilobytes = argc > 1 ? std::atol(argv[1]) : 1024;
  const long total = (kilobytes > 0 ? kilobytes : 1024) * 1024;

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "line_throughput: no pseudo-terminal\n");
    return 1;
  }
  setenv("QORKENO_COM1", ptsname(master), 1);

  door::DoorSession.BaudRate = 115200;
  door::DoorSession.ComPort = 1;
  door::io::OpenPort(1);
  door::io::SetLineParams(115200, 8, 0, 1);

  // Screens of text: 80-column lines with colour changes, sent in texts of at
  // most 255 bytes as the game sends them.
  std::string line = "\x1b[0;1;33;44m Keno \x1b[0;37;40m";
  while (line.size() < 78) line += static_cast<char>('A' + line.size() % 26);
  line += "\r\n";

  const long lines = total / static_cast<long>(line.size()) + 1;
  const long bytes = lines * static_cast<long>(line.size());

  // The caller's terminal reads everything as it comes.
  std::atomic<long> received{0};
  std::thread caller([&] {
    char buffer[65536];
    while (received < bytes) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      received += n;
    }
  });

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  long sent = 0;
  for (long i = 0; i < lines; ++i) {
    door::io::SendText(line);
    sent += static_cast<long>(line.size());
  }
  const double sendSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  caller.join();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const double cpu = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) + (after.ru_stime.tv_sec - before.ru_stime.tv_sec) +
                     (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e6 +
                     (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e6;

  const double rate = static_cast<double>(sent) / sendSeconds;
  std::printf("line_throughput: %ld bytes sent with SendText in %.3f s: %.0f bytes/s\n", sent, sendSeconds, rate);
  std::printf("line_throughput: a 115200 bit/s line carries 11520 bytes/s: the output path is %.1f times faster\n",
              rate / 11520.0);
  std::printf("line_throughput: CPU (both threads) %.3f s, %.2f microseconds a byte; caller received %ld bytes\n", cpu,
              1e6 * cpu / static_cast<double>(sent), received.load());
  door::io::ClosePort();
  close(master);
  return received == sent ? 0 : 1;
}
