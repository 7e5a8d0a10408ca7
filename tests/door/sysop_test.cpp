// The sysop's local keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/io/chat.h"
#include "door/io/door_session.h"
#include "door/io/sysop.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

using namespace door::io;
using door::DoorSession;
using platform::ExtendedKey;
namespace scan = platform::scan;

TEST(SysopKeys, ReadLocalKeyCarriesOutCommands) {
  struct Case {
    std::string keys;
    int result;
    int timeLimit;
    int statusHelp;
  };
  const std::vector<Case> cases = {
      {"a", 'a', 60, 0},
      {"\x1b", 27, 60, 0},
      {std::string(ExtendedKey(scan::F6)), 0, 55, 0},
      {std::string(ExtendedKey(scan::F7)), 0, 65, 0},
      {std::string(ExtendedKey(scan::Home)), 0, 60, 1},
      {std::string(ExtendedKey(scan::F10)) + "\x1b", 0, 60, 0},  // a chat, closed at once
      {std::string(ExtendedKey(scan::AltD)), 0, 60, 0},
      {std::string(ExtendedKey(0)), 0, 60, 0},
  };
  // Each case starts from a 60-minute limit and a status help of 0, and reads exactly one local
  // key. So F6 takes 5 minutes (55), F7 adds 5 (65), Home sets the status help, and other extended
  // keys return ch 0.
  for (const Case& c : cases) {
    DoorSession.TimeLimit = 60;
    DoorSession.StatusHelp = 0;
    platform::UseScriptedKeys();
    platform::PushKeys(c.keys);
    EXPECT_EQ(ReadLocalKey().ch, c.result) << c.keys;
    EXPECT_EQ(DoorSession.TimeLimit, c.timeLimit) << c.keys;
    EXPECT_EQ(DoorSession.StatusHelp, c.statusHelp) << c.keys;
    // Every scripted key must be consumed; in the F10 case, the chat reads the following ESC and
    // closes.
    EXPECT_FALSE(platform::ScriptedKeysLeft());
  }
  EXPECT_FALSE(InChat());
}

TEST(SysopKeys, TimeLimitNeverWrapsRound) {
  // Subtracting F6's 5 minutes from -32766 would give -32771; the limit must stop at -32768 rather
  // than wrap round.
  DoorSession.TimeLimit = -32766;
  platform::PushKeys(ExtendedKey(scan::F6));
  ReadLocalKey();
  EXPECT_EQ(DoorSession.TimeLimit, -32768);
}

}  // namespace
