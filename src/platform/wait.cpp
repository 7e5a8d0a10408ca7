#include "platform/wait.h"

#include <poll.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/terminal.h"
#include "platform/testing.h"

namespace platform {

namespace {

int lineFd = -1;

const bool registered = OnReset([] { lineFd = -1; });

}  // namespace

void WaitForInput(int ms) {
  CheckTerminate();
  if (LocalKeyPending()) return;

  pollfd fds[2];
  nfds_t count = 0;
  const int keyFd = KeyboardFd();
  if (keyFd >= 0) fds[count++] = pollfd{keyFd, POLLIN, 0};
  const nfds_t lineSlot = count;
  if (lineFd >= 0 && lineFd != keyFd) fds[count++] = pollfd{lineFd, POLLIN, 0};

  PresentScreen();
  if (SettableClockActive()) {  // tests: nothing blocks, time moves instead
    if (TypeNextAnswer()) return;
    if (count > 0 && poll(fds, count, 0) > 0) return;
    AdvanceClock(ms < 0 ? 1000 : ms);
    return;
  }

  int timeout = ms < 0 ? -1 : ms;
  const int deadline = KeyboardDeadline();
  if (deadline >= 0 && (timeout < 0 || deadline < timeout)) timeout = deadline;
  const std::int64_t start = MonotonicMs();
  // A signal (EINTR) ends the wait: the callers look at the signal flags.
  if (poll(fds, count, timeout) <= 0) return;
  const bool lineHungUp = lineSlot < count && (fds[lineSlot].revents & POLLIN) == 0 &&
                          (fds[lineSlot].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  const bool keyReady = keyFd >= 0 && fds[0].revents != 0;
  if (!lineHungUp || keyReady) return;
  // Only a dead line woke the wait: wait out the rest on the keyboard alone.
  if (timeout >= 0) {
    timeout -= static_cast<int>(MonotonicMs() - start);
    if (timeout <= 0) return;
  }
  poll(fds, lineSlot, timeout);
}

void SetLineFd(int fd) { lineFd = fd; }

}  // namespace platform
