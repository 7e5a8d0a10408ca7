// ReadKey and its guards with the settable clock and scripted sysop keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "door/io/keys.h"
#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "testing/door_start.h"
#include "testing/program_end.h"

namespace {

using door::DoorSession;
using door::io::ReadKey;
using platform::ExtendedKey;
using platform::PushKeys;
using platform::RowText;
using testing_end::EndOf;
namespace scan = platform::scan;

class KeyInput : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetWindow(1, 1, 80, 23);
    testing_door::StartDoorNow();
    DoorSession.TimeLimit = 60;
    start = platform::SecondsOfDay();
  }
  // Ends the call: exit code 0, the message in yellow on the last line written.
  static void ExpectCallEnded(const std::optional<platform::ProgramEnd>& end, std::string_view message) {
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 0);
    EXPECT_FALSE(end->runTimeError);
    // Row 23 got a blank line, then the message, whose own line end scrolled it up one row.
    EXPECT_EQ(RowText(22).substr(0, message.size()), message);
    EXPECT_EQ(platform::CellAt(1, 22).attr, 0x0E);
    EXPECT_EQ(RowText(23), std::string(80, ' '));
  }
  long Elapsed() const { return platform::SecondsOfDay() - start; }
  long start = 0;
};

TEST_F(KeyInput, PendingKeyIsReturnedWithoutAnyCheck) {
  DoorSession.TimeLimit = 0;
  PushKeys("a");
  EXPECT_EQ(ReadKey().ch, 'a');
  EXPECT_EQ(RowText(25).substr(65, 14), "Time Left :  0");  // drawn on entry
  EXPECT_FALSE(door::io::KeyWaiting());
}

TEST_F(KeyInput, NoTimeLeftEndsTheCall) {
  DoorSession.TimeLimit = 0;
  const auto end = EndOf([] { ReadKey(); });
  ExpectCallEnded(end, "Sorry, your time has expired!");
  EXPECT_EQ(Elapsed(), 1);  // the one-second pause
}

TEST_F(KeyInput, ThreeIdlePeriodsOfMoreThanAMinuteEndTheCall) {
  const auto end = EndOf([] { ReadKey(); });
  ExpectCallEnded(end, "Keyboard input time has expired!");
  EXPECT_EQ(Elapsed(), 3 * 61 + 1);
  EXPECT_EQ(RowText(24).substr(65, 14), "Time On  :   3");  // refreshed meanwhile
}

TEST_F(KeyInput, TimeRunsOutDuringTheWait) {
  DoorSession.TimeLimit = 2;
  const auto end = EndOf([] { ReadKey(); });
  ExpectCallEnded(end, "Sorry, your time has expired!");
  EXPECT_EQ(Elapsed(), 120 + 1);  // noticed at the minute it happened
}

TEST_F(KeyInput, TakingTimeBelowTheMinutesUsedEndsTheNextWait) {
  platform::AdvanceClock(10 * 60 * 1000);
  DoorSession.TimeLimit = 20;
  PushKeys(ExtendedKey(scan::F6));
  PushKeys(ExtendedKey(scan::F6));
  const auto end = EndOf([] { ReadKey(); });
  EXPECT_EQ(DoorSession.TimeLimit, 10);
  ExpectCallEnded(end, "Sorry, your time has expired!");
}

TEST_F(KeyInput, SysopTimeKeysRefreshTheStatusLineAndNeverComeBack) {
  for (int i = 0; i < 3; ++i) PushKeys(ExtendedKey(scan::F6));
  PushKeys(ExtendedKey(scan::F7));
  PushKeys("x");
  EXPECT_EQ(ReadKey().ch, 'x');
  EXPECT_EQ(DoorSession.TimeLimit, 50);
  EXPECT_EQ(RowText(25).substr(65, 14), "Time Left : 50");
}

TEST_F(KeyInput, EndDoorKeyEndsAtOnceWithoutAMessage) {
  PushKeys(ExtendedKey(scan::F9));
  PushKeys("x");
  const auto end = EndOf([] { ReadKey(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(Elapsed(), 0);
}

TEST_F(KeyInput, HomeTogglesTheKeyListAndOtherSysopKeysRestartTheWait) {
  PushKeys(ExtendedKey(scan::Home));
  PushKeys(ExtendedKey(scan::F10));
  PushKeys("\x1b");  // the chat opens and the sysop closes it
  PushKeys(ExtendedKey(scan::AltD));
  PushKeys(ExtendedKey(99));  // no command
  PushKeys("k");
  EXPECT_EQ(ReadKey().ch, 'k');
  EXPECT_EQ(DoorSession.StatusHelp, 1);
  EXPECT_EQ(RowText(24).substr(1, 19), "[F6] Take 5 Minutes");
  PushKeys(ExtendedKey(scan::Home));
  PushKeys("j");
  EXPECT_EQ(ReadKey().ch, 'j');
  EXPECT_EQ(DoorSession.StatusHelp, 0);
  EXPECT_EQ(RowText(24).find("Take 5"), std::string::npos);
}

TEST_F(KeyInput, MinutesOnAcrossMidnight) {
  DoorSession.StartTime = {23, 59, 30};
  platform::UseSettableClock(1994, 3, 8, 0, 0, 40);
  EXPECT_EQ(door::MinutesOn(), 1);
  EXPECT_EQ(door::MinutesLeft(), 59);
  platform::UseSettableClock(1994, 3, 7, 23, 59, 59);
  EXPECT_EQ(door::MinutesOn(), 0);
}

TEST_F(KeyInput, KeyWaitingLooksWithoutTaking) {
  EXPECT_FALSE(door::io::KeyWaiting());
  PushKeys("q");
  EXPECT_TRUE(door::io::KeyWaiting());
  EXPECT_TRUE(door::io::KeyWaiting());
  EXPECT_EQ(ReadKey().ch, 'q');
}

TEST_F(KeyInput, TerminateSignalEndsTheWaitLikeTheEndDoorKey) {
  platform::InstallSignalHandlers();
  std::raise(SIGTERM);
  const auto end = EndOf([] { ReadKey(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(RowText(22), std::string(80, ' '));
}

// A hang-up ends the call once the keys already typed are read: in a remote
// session it is the carrier's loss; in a local one the caller's terminal is gone.
TEST_F(KeyInput, HangupEndsTheCallOnceNoKeyIsLeft) {
  platform::InstallSignalHandlers();
  std::raise(SIGHUP);
  PushKeys("a");
  EXPECT_EQ(ReadKey().ch, 'a');
  ExpectCallEnded(EndOf([] { ReadKey(); }), "Loss of Carrier Detected!  Returning to BBS!");

  DoorSession.BaudRate = 2400;
  PushKeys("b");
  const auto end = EndOf([] { ReadKey(); });
  ExpectCallEnded(end, "Loss of Carrier Detected!  Returning to BBS!");
  EXPECT_EQ(Elapsed(), 0);  // no pause
}

// Keys from a pipe (or the sysop's terminal) that ends: the keys it held are
// read, then the local call ends at once instead of idling out.
TEST_F(KeyInput, LocalKeyboardThatEndsEndsTheCall) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "xy", 2), 2);
  close(fds[1]);
  platform::UseKeysFrom(fds[0]);
  EXPECT_EQ(ReadKey().ch, 'x');
  EXPECT_EQ(ReadKey().ch, 'y');
  ExpectCallEnded(EndOf([] { ReadKey(); }), "Loss of Carrier Detected!  Returning to BBS!");
  EXPECT_EQ(Elapsed(), 0);
  platform::UseScriptedKeys();
  close(fds[0]);
}

// The caller's keys: a cursor key is one key however its bytes are spread
// over the line's reads within the wait; a lone ESC is the ESC key once its
// wait is over; pieces further apart are the plain keys they are; a line
// that drops mid-sequence ends the wait for the rest at once, and then the
// call. The sysop's cursor keys are keys too, never sysop commands.
TEST_F(KeyInput, CursorKeysAreOneKeyEach) {
  using door::io::CursorKey;
  using door::io::kCallerEscapeWaitMs;
  DoorSession.BaudRate = 2400;
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  struct Piece {
    std::int64_t at;  // ms after the first
    const char* bytes;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    std::string keys;  // characters, and ^ for a right-arrow key
    std::int64_t lastKeyAt;  // -1: after the key wait's own step
  };
  const Case cases[] = {
      {"whole", {{0, "\x1b[C"}}, "^", 0},
      {"each byte apart", {{0, "\x1b"}, {100, "["}, {200, "C"}}, "^", 200},
      {"application mode, cut after ESC", {{0, "\x1b"}, {240, "OC"}}, "^", 240},
      {"lone ESC", {{0, "\x1b"}}, "\x1b", kCallerEscapeWaitMs},
      {"lone ESC, then a key", {{0, "\x1b"}, {400, "x"}}, "\x1bx", -1},
      {"pieces too far apart", {{0, "\x1b["}, {400, "C"}}, "\x1b[C", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int64_t t0 = platform::MonotonicMs();
    for (const Piece& p : c.pieces) platform::PushLineInputAt(t0 + p.at, p.bytes);
    std::string keys;
    while (keys.size() < c.keys.size()) {
      const door::io::Key k = ReadKey();
      keys += k.cursor == CursorKey::Right ? '^' : static_cast<char>(k.ch);
    }
    EXPECT_EQ(keys, c.keys);
    if (c.lastKeyAt >= 0) {
      EXPECT_EQ(platform::MonotonicMs() - t0, c.lastKeyAt);
    }
    EXPECT_FALSE(door::io::KeyWaiting());
  }

  platform::PushLineInput("\x1b[");
  const std::int64_t t0 = platform::MonotonicMs();
  platform::SetScriptedCarrierLossAt(t0 + 50);
  EXPECT_EQ(ReadKey().ch, 27);
  EXPECT_EQ(platform::MonotonicMs() - t0, 50);
  ExpectCallEnded(EndOf([] { ReadKey(); }), "Loss of Carrier Detected!  Returning to BBS!");
}

TEST_F(KeyInput, SysopsCursorKeysAreKeys) {
  using door::io::CursorKey;
  for (auto [scan, cursor] : {std::pair{72, CursorKey::Up}, {80, CursorKey::Down}, {75, CursorKey::Left},
                              {77, CursorKey::Right}}) {
    PushKeys(ExtendedKey(static_cast<std::uint8_t>(scan)));
    const door::io::Key k = ReadKey();
    EXPECT_EQ(k.cursor, cursor) << scan;
    EXPECT_EQ(k.ch, 0) << scan;
  }
  EXPECT_EQ(DoorSession.TimeLimit, 60);
}

}  // namespace
