// The cursor keys in the spot selection, as a remote caller's terminal sends
// them (ESC "[" and ESC "O" forms, a sequence in two writes) and as the
// sysop's terminal sends them: each moves the board's cursor as 8, 2, 4 and 6
// do, wrapping at the board's edges, and none is ever taken for C (the
// computer's pick) or any other key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/forced_draws.h"
#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

// Board number n's cell (its second column).
const Cell& BoardCell(const Screen& s, int n) { return s.At(6 + 5 * ((n - 1) % 8), 3 + 2 * ((n - 1) / 8)); }

int CursorAt(const Screen& s) {
  for (int n = 1; n <= 80; ++n)
    if (BoardCell(s, n).fg == 15 && BoardCell(s, n).bg == 7) return n;
  return 0;
}

int PickedCells(const Screen& s) {
  int picked = 0;
  for (int n = 1; n <= 80; ++n) picked += BoardCell(s, n).fg == 15 && BoardCell(s, n).bg == 0 ? 1 : 0;
  return picked;
}

TEST(CursorKeys, MoveTheBoardsCursorAndNeverPick) {
  GameDir dir;
  dir.Write("KENOUSER.DAT", records::PlayerFile({forced::RichEnoughForNoEvents()}));  // no money event takes a key
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23, 20000)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, " ", "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "p", "Please choose your spots", 9)) << caller.screen().Text();
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return CursorAt(caller.screen()) == 1; }));

  struct Move {
    std::vector<std::string> writes;  // one key, in one write or two
    int to;
  };
  // Each key is sent once the door waits for it (keys typed ahead of a
  // selection's key are thrown away).
  const Move moves[] = {
      {{"\x1b[C"}, 2},       {{"\x1b[B"}, 10},        {{"\x1bOD"}, 9},  {{"\x1bOA"}, 1},
      {{"\x1b[D"}, 80},      {{"\x1b[C"}, 1},         {{"\x1b[A"}, 73}, {{"\x1bOB"}, 1},
      {{"\x1b", "[C"}, 2},   {{"\x1bO", "B"}, 10},    {{"8"}, 2},       {{"\x1b[D"}, 1},
  };
  for (const Move& m : moves) {
    ASSERT_TRUE(WaitUntilIdle(door, caller));
    for (const std::string& bytes : m.writes) caller.Type(bytes, &door);
    ASSERT_TRUE(WaitUntil(door, caller, [&] { return CursorAt(caller.screen()) == m.to; }))
        << testing::PrintToString(m.writes) << " to " << m.to << ", cursor on " << CursorAt(caller.screen());
  }
  // The sysop's cursor keys move it too.
  ASSERT_TRUE(WaitUntilIdle(door, caller));
  door.Send("\x1b[C");
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return CursorAt(caller.screen()) == 2; }));
  ASSERT_TRUE(WaitUntilIdle(door, caller));
  door.Send("\x1bOB");
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return CursorAt(caller.screen()) == 10; }));

  // Nothing was picked or drawn: the selection still waits, with its prompt.
  ASSERT_TRUE(WaitUntilIdle(door, caller));
  const Screen s = caller.screen();
  EXPECT_EQ(PickedCells(s), 0);
  EXPECT_TRUE(s.Contains("Please choose your spots", 9));
  EXPECT_FALSE(AtSettlement(s));

  // Enter marks the number under the cursor.
  caller.Type("\r", &door);
  ASSERT_TRUE(WaitUntil(door, caller, [&] {
    const Screen now = caller.screen();
    const Cell& c = BoardCell(now, 10);
    return c.fg == 15 && c.bg == 3 && c.blink;
  })) << caller.screen().Text();
  caller.Hangup();
  ExpectEnd(door, 0, &caller);
}

}  // namespace
}  // namespace e2e
