// A caller who floods the line: a thread writes the same bytes over and over
// to the caller's end of the line (a pseudo-terminal's master or a socket), as
// fast as the line takes them, until it is told to stop, has sent `limit`
// bytes, or the line is gone. The test's own thread meanwhile reads what the
// program sends, so that it never waits on a full line.
//
// The bytes go out in order whatever the line takes per write: a pattern that
// holds telnet commands is never cut into something else.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace testing_flood {

class Flood {
 public:
  // Writes `pattern` (not empty; repeated to writes of about 4 KiB) to fd, up
  // to `limit` bytes.
  Flood(int fd, std::string_view pattern, std::size_t limit = SIZE_MAX) : fd_(fd), limit_(limit) {
    while (chunk_.size() < 4096) chunk_ += pattern;
    thread_ = std::thread([this] { Run(); });
  }
  ~Flood() { Stop(); }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::size_t sent() const { return sent_; }
  // The flood is over: its limit reached, the line gone, or stopped.
  bool finished() const { return finished_; }

 private:
  void Run() {
    std::size_t at = 0;  // where in the chunk the next write starts
    while (!stop_ && sent_ < limit_) {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
      std::size_t n = chunk_.size() - at;
      if (limit_ - sent_ < n) n = limit_ - sent_;
      // A socket whose door has gone must not end the test with SIGPIPE.
      ssize_t w = send(fd_, chunk_.data() + at, n, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (w < 0 && errno == ENOTSOCK) w = write(fd_, chunk_.data() + at, n);
      if (w > 0) {
        sent_ += static_cast<std::size_t>(w);
        at = (at + static_cast<std::size_t>(w)) % chunk_.size();
      } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        continue;
      } else {
        break;
      }
    }
    finished_ = true;
  }

  int fd_;
  std::size_t limit_;
  std::string chunk_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

}  // namespace testing_flood
