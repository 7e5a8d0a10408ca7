// The wait: with the settable clock it moves time instead of blocking; with
// the real clock it blocks in poll() and never returns early for nothing.
#include "platform/wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
};

TEST(Wait, SettableClockMovesInsteadOfBlocking) {
  const auto start = MonotonicMs();
  WaitForInput(500);
  EXPECT_EQ(MonotonicMs() - start, 500);
  WaitForInput(-1);
  EXPECT_EQ(MonotonicMs() - start, 1500);

  PushKeys("k");  // a key is waiting: back at once
  WaitForInput(500);
  EXPECT_EQ(MonotonicMs() - start, 1500);
  ReadLocalByte();

  Pipe line;  // a byte on the line: back at once
  SetLineFd(line.fds[0]);
  ASSERT_EQ(write(line.fds[1], "x", 1), 1);
  WaitForInput(500);
  EXPECT_EQ(MonotonicMs() - start, 1500);
}

TEST(Wait, RealWaitEndsAtTheEscapeDeadlineAndIgnoresADeadLine) {
  UseSystemClock();
  Pipe keys, line;
  UseKeysFrom(keys.fds[0]);

  // A lone ESC: the wait lasts only until it counts as the ESC key.
  ASSERT_EQ(write(keys.fds[1], "\x1b", 1), 1);
  EXPECT_FALSE(LocalKeyPending());
  auto start = MonotonicMs();
  WaitForInput(10000);
  EXPECT_LT(MonotonicMs() - start, 5000);
  while (!LocalKeyPending()) WaitForInput(10000);
  EXPECT_EQ(ReadLocalByte(), 0x1b);

  // A line whose far end is closed is always "ready": it must not end the
  // wait early, or the key wait would spin.
  close(line.fds[1]);
  line.fds[1] = -1;
  SetLineFd(line.fds[0]);
  start = MonotonicMs();
  WaitForInput(300);
  EXPECT_GE(MonotonicMs() - start, 290);
}

}  // namespace
}  // namespace platform
