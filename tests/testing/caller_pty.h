// A pseudo-terminal as the caller's line in unit tests: the program opens the
// slave through QORKENO_COMn, the test plays the caller's terminal on the
// master (non-blocking).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace testing_pty {

struct CallerPty {
  int master = -1;
  std::string slavePath;

  CallerPty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    const char* name = ptsname(master);
    if (name != nullptr) slavePath = name;
  }
  ~CallerPty() { Hangup(); }
  CallerPty(const CallerPty&) = delete;
  CallerPty& operator=(const CallerPty&) = delete;

  bool ok() const { return master >= 0 && !slavePath.empty(); }

  // Names this line as COM port `port` for the program.
  void UseAsCom(int port) const { setenv(("QORKENO_COM" + std::to_string(port)).c_str(), slavePath.c_str(), 1); }

  // Writes as much as the line takes now; returns how many bytes.
  std::size_t Send(std::string_view bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    return done;
  }

  // Everything the program has sent so far (waits up to ms for the first byte).
  std::string Take(int ms = 0) const {
    std::string out;
    pollfd fd{master, POLLIN, 0};
    if (ms > 0) poll(&fd, 1, ms);
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    return out;
  }

  // The caller goes away: the program's side of the line hangs up.
  void Hangup() {
    if (master >= 0) close(master);
    master = -1;
  }
};

}  // namespace testing_pty
