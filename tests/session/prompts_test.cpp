// Prompts and helpers: RIPscrip colour and cursor text, yes/no and more
// prompts (a caller who floods the line too), the pause that a key ends,
// numbers with commas, ordinal suffixes.
#include <gtest/gtest.h>

#include <climits>

#include "door/io/keys.h"
#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "session/prompts.h"
#include "session/state.h"
#include "session_fixture.h"
#include "testing/caller_pty.h"
#include "testing/door_start.h"
#include "testing/flood.h"
#include "testing/program_end.h"

namespace {

using namespace session;
using session_test::Answer;
using session_test::Cells;
using session_test::Script;
using platform::Blinking;
using platform::Color;

class Prompts : public session_test::GameDir {};

TEST_F(Prompts, RipColorSequences) {
  struct Case {
    Color fore, back;
    const char* sequence;
  };
  for (const Case& c : {Case{Color::LightGray, Color::Black, "\x1b[0;2;37;40m"},
                        Case{Color::White, Color::Red, "\x1b[0;1;37;41m"},
                        Case{Color::Yellow, Blinking(Color::Blue), "\x1b[5;1;33;44m"},
                        Case{Color::Blue, Color::Brown, "\x1b[0;2;34;43m"}})
    EXPECT_EQ(RipColorSequence(c.fore, c.back), c.sequence) << c.sequence;
}

TEST_F(Prompts, RipTerminalGetsPositionsAndColoursEvenWithAnsiOff) {
  door::DoorSession.AnsiOn = 0;
  PlaceCursor(5, 12);  // through the door, which sends nothing with ANSI off
  EXPECT_EQ(platform::Screen.col, 1);
  EXPECT_EQ(platform::Screen.row, 1);

  SessionState.RipDetected = true;
  PlaceCursor(5, 12);
  EXPECT_EQ(platform::Screen.col, 5);
  EXPECT_EQ(platform::Screen.row, 12);
  PrintAt(20, 3, Color::White, Color::Red, "Hi");
  EXPECT_EQ(platform::CellAt(20, 3), (platform::Cell{'H', 0x4F}));
}

TEST_F(Prompts, AskYesNoTakesOnlyYOrNAndDropsTypeAhead) {
  struct Case {
    std::string typedAhead;
    std::vector<std::string> answers;
    bool result;
    int prompts;
  };
  for (const Case& c : {Case{"", {"y"}, true, 1}, Case{"", {"N"}, false, 1},
                        Case{"", {"x", "q", "\r", "Y"}, true, 4}, Case{"Y", {"n"}, false, 1},
                        // The cursor keys (scan codes 72, 80, 75, 77: H, P, K, M) answer nothing.
                        Case{"", {std::string(platform::ExtendedKey(77)), std::string(platform::ExtendedKey(80)), "y"},
                             true, 3}}) {
    Script() = {};
    Answer(c.answers);
    platform::PushKeys(c.typedAhead);
    EXPECT_EQ(AskYesNo("Quit Now?", 30, 21, Color::Red, Color::White, Color::Black), c.result) << c.typedAhead << c.answers.size();
    EXPECT_EQ(Script().prompts, c.prompts);
  }
  EXPECT_EQ(Cells(21, 30, 24), "Quit Now? [Y]es / [N]o  ");
  EXPECT_EQ(platform::CellAt(30, 21).attr, 0x04);
  EXPECT_EQ(platform::CellAt(41, 21).attr, 0x0F);  // the Y
  EXPECT_FALSE(platform::ScriptedKeysLeft());
}

// A caller who keeps sending "y" on a real line: the prompt throws away what
// had arrived when it began, not the flood that goes on, and takes a key of it.
// (On the real clock: the flood may pause, and a wait must not jump ahead.)
TEST_F(Prompts, TypeAheadIsThrownAwayButAFloodIsNot) {
  platform::UseSystemClock();
  testing_door::StartDoorNow();
  testing_pty::CallerPty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseAsCom(1);
  door::DoorSession.BaudRate = 2400;
  door::DoorSession.ComPort = 1;
  door::io::OpenPort(1);
  testing_flood::Flood flood(pty.master, "y", 16 << 20);
  bool answer = false;
  const auto end = testing_end::EndOf([&] { answer = AskYesNo("Quit Now?", 30, 21, Color::Red, Color::White, Color::Black); });
  EXPECT_FALSE(flood.finished()) << "the prompt waited for the flood's end";
  EXPECT_FALSE(end.has_value());
  EXPECT_TRUE(answer);
  flood.Stop();
  door::io::ClosePort();
}

TEST_F(Prompts, AskMoreTakesEnterAsContinueAndLowerCase) {
  struct Case {
    std::vector<std::string> answers;
    char result;
  };
  for (const Case& c : {Case{{"\r"}, 'C'}, Case{{"x", "s"}, 'S'}, Case{{"n"}, 'N'}, Case{{"c"}, 'C'}}) {
    platform::ClearWindow();
    Answer(c.answers);
    EXPECT_EQ(AskMore(), c.result);
  }
  EXPECT_EQ(Cells(1, 1, 29), "[C]ontinue, [S]top, [N]onstop");
  EXPECT_EQ(platform::Screen.row, 2);  // the line end after the answer
}

TEST_F(Prompts, PauseOrKeyEndsAtAKeyAndLeavesIt) {
  // Nothing arrives: the whole time passes; keys typed before are thrown away.
  platform::PushKeys("ab");
  std::int64_t start = platform::MonotonicMs();
  PauseOrKey(2000);
  EXPECT_EQ(platform::MonotonicMs() - start, 2000);
  EXPECT_FALSE(door::io::KeyWaiting());

  // A key arrives once the pause waits: it returns at once, the key stays.
  Answer({"k"});
  start = platform::MonotonicMs();
  PauseOrKey(2000);
  EXPECT_LE(platform::MonotonicMs() - start, 1);
  ASSERT_TRUE(door::io::KeyWaiting());
  EXPECT_EQ(door::io::ReadKey().ch, 'k');

  // Below 1 ms it only discards.
  platform::PushKeys("z");
  start = platform::MonotonicMs();
  PauseOrKey(0);
  EXPECT_EQ(platform::MonotonicMs(), start);
  EXPECT_FALSE(door::io::KeyWaiting());
}

TEST_F(Prompts, PauseMsWaitsTheTime) {
  const std::int64_t start = platform::MonotonicMs();
  PauseMs(1500);
  EXPECT_EQ(platform::MonotonicMs() - start, 1500);
}

TEST(CommaNumber, GroupsOfThree) {
  struct Case {
    std::int32_t n;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{100, "100"}, Case{999, "999"}, Case{1000, "1,000"},
                        Case{100000, "100,000"}, Case{1234567, "1,234,567"}, Case{-5, "-5"},
                        Case{-1234, "-1,234"}, Case{-123456, "-123,456"}, Case{INT32_MAX, "2,147,483,647"},
                        Case{INT32_MIN, "-2,147,483,648"}})
    EXPECT_EQ(CommaNumber(c.n), c.text) << c.n;
}

TEST(OrdinalSuffix, DaysOfTheMonthAndBeyond) {
  struct Case {
    int day;
    const char* suffix;
  };
  for (const Case& c : {Case{1, "st"}, Case{2, "nd"}, Case{3, "rd"}, Case{4, "th"}, Case{11, "th"},
                        Case{12, "th"}, Case{13, "th"}, Case{20, "th"}, Case{21, "st"}, Case{22, "nd"},
                        Case{23, "rd"}, Case{24, "th"}, Case{30, "th"}, Case{31, "st"}, Case{0, "th"},
                        Case{42, "nd"}, Case{101, "st"}, Case{111, "th"}, Case{112, "th"}, Case{123, "rd"},
                        Case{-1, "st"}, Case{-11, "th"}, Case{32767, "th"}, Case{INT_MIN, "th"}})
    EXPECT_EQ(OrdinalSuffix(c.day), c.suffix) << c.day;
}

}  // namespace
