// Key sources: a script, none, and a descriptor (a pipe here, as standard
// input is in a scripted local run) whose bytes are decoded until its end.
#include "platform/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "platform/keydecode.h"

namespace platform {
namespace {

std::string TakeKeys() {
  std::string keys;
  while (LocalKeyPending()) keys += static_cast<char>(ReadLocalByte());
  return keys;
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    CloseWriter();
    if (fds[0] >= 0) close(fds[0]);
  }
  void Write(const std::string& s) { ASSERT_EQ(write(fds[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  void CloseWriter() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

TEST(Keyboard, ScriptedKeysComeInOrderAndNoKeyboardGivesNone) {
  PushKeys("ab");
  PushKeys(ExtendedKey(scan::F6));
  EXPECT_TRUE(ScriptedKeysLeft());
  EXPECT_EQ(TakeKeys(), std::string("ab\0\x40", 4));
  EXPECT_FALSE(ScriptedKeysLeft());

  UseNoKeyboard();
  EXPECT_FALSE(LocalKeyPending());
  EXPECT_EQ(KeyboardFd(), -1);
}

TEST(Keyboard, DescriptorBytesAreDecodedUntilTheirEnd) {
  Pipe p;
  UseKeysFrom(p.fds[0]);
  EXPECT_FALSE(LocalKeyPending());
  EXPECT_EQ(KeyboardFd(), p.fds[0]);

  p.Write("y\n\x1b[21~\x1b");
  EXPECT_EQ(TakeKeys(), std::string("y\r\0\x44", 4)) << "the lone ESC waits for its time";
  EXPECT_EQ(KeyboardDeadline(), kEscapeWaitMs);
  AdvanceClock(kEscapeWaitMs);
  EXPECT_EQ(TakeKeys(), "\x1b");
  EXPECT_EQ(KeyboardDeadline(), -1);

  // At the end of input an unfinished sequence is over at once, and the
  // descriptor is no longer watched (it would always be readable).
  p.Write("\x1b[1");
  p.CloseWriter();
  EXPECT_EQ(TakeKeys(), "\x1b[1");
  EXPECT_EQ(KeyboardFd(), -1);
  EXPECT_FALSE(LocalKeyPending());
}

}  // namespace
}  // namespace platform
