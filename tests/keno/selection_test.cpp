// Spot selection: the cursor's moves and wrap rules, marking, the command
// keys, type-ahead, and money events between the keys.
#include <gtest/gtest.h>

#include <functional>

#include "keno/board.h"
#include "keno/draw.h"
#include "keno/round.h"
#include "keno/selection.h"
#include "keno_fixture.h"
#include "platform/keyboard.h"
#include "session/state.h"
#include "support/text.h"

namespace {

using namespace keno;
using keno_test::Attr;
using keno_test::CellsIn;
using keno_test::kCursor;
using keno_test::kJustMarked;
using keno_test::kNormal;
using keno_test::kPicked;
using keno_test::Message;
using session_test::Script;

// The money of the band without events, so that every key reaches the selection.
class Selection : public keno_test::Game {
 protected:
  void SetUp() override {
    keno_test::Game::SetUp();
    players::Player.totalMoney = 2000;
    DrawBoardScreen();
  }

  // Runs one selection with each key typed at its own wait; `look` runs at
  // every wait (before that wait's key is typed).
  void Select(const std::vector<std::string>& keys, std::function<void()> look = nullptr) {
    Script() = {};
    Script().onPrompt = std::move(look);
    session_test::Answer(keys);
    end = SelectSpots();
  }

  SelectionEnd end = SelectionEnd::Marked;  // how the last selection ended

  std::vector<int> Picks() const {
    std::vector<int> picks;
    for (int n = 1; n <= 80; ++n)
      if (GameRound.Picks[n]) picks.push_back(n);
    return picks;
  }
};

// The one board number under the cursor, or 0.
int CursorAt() {
  const std::vector<int> at = CellsIn(kCursor);
  return at.size() == 1 ? at[0] : 0;
}

// The sysop's cursor keys, as the keyboard gives them (0 and the scan code).
const std::string kUp(platform::ExtendedKey(72)), kDown(platform::ExtendedKey(80)), kLeft(platform::ExtendedKey(75)),
    kRight(platform::ExtendedKey(77));

TEST_F(Selection, CursorMovesAndWraps) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<int> path;  // the cursor before the first key and after each key
  };
  const Case cases[] = {
      {{"6", "6", "8"}, {1, 2, 3, 75}},                          // up from the top row: bottom row
      {{"8", "6", "6", "6", "6", "6", "2"}, {1, 73, 74, 75, 76, 77, 78, 6}},  // down from the bottom row
      {{"2", "4"}, {1, 9, 8}},                                   // left from a row's first: last of the row above
      {{"4", "6"}, {1, 80, 1}},                                  // left from 1: 80; right from 80: 1
      {{"2", "4", "2", "6"}, {1, 9, 8, 16, 17}},                 // right from a row's last: next row's first
      {{"7", "9", "x", "\x1b"}, {1, 1, 1, 1, 1}},                // other keys are ignored
      // The cursor keys act as 8, 2, 4 and 6, wraps included. Their scan
      // codes are the letters H, P, K and M: none of them is taken as such.
      {{kRight, kRight, kUp}, {1, 2, 3, 75}},
      {{kUp, kRight, kRight, kRight, kRight, kRight, kDown}, {1, 73, 74, 75, 76, 77, 78, 6}},
      {{kDown, kLeft}, {1, 9, 8}},
      {{kLeft, kRight}, {1, 80, 1}},
      {{kDown, kLeft, kDown, kRight}, {1, 9, 8, 16, 17}},
  };
  for (const Case& c : cases) {
    std::vector<int> path;
    std::vector<std::string> keys = c.keys;
    keys.push_back("q");
    Select(keys, [&] {
      path.push_back(CursorAt());
      EXPECT_EQ(CellsIn(kNormal).size(), 79u);  // the cursor's old place is light blue again
    });
    EXPECT_EQ(path, c.path) << testing::PrintToString(c.keys);
    EXPECT_TRUE(Picks().empty()) << testing::PrintToString(c.keys);  // no mark, no computer pick
    EXPECT_EQ(end, SelectionEnd::Quit);
    EXPECT_EQ(CellsIn(kNormal).size(), 80u);  // the highlight is gone at the end
  }
}

TEST_F(Selection, EightMarksWithEveryMarkingKeyEndTheSelection) {
  std::vector<int> attrOfOne;
  // "5" twice on 4: a marked number stays marked and counts once.
  Select({"\r", "6", " ", "6", "0", "6", "5", "5", "6", "\r", "6", "\r", "6", "\r", "6", "\r"},
         [&] { attrOfOne.push_back(Attr(1)); });
  EXPECT_EQ(end, SelectionEnd::Marked);
  EXPECT_EQ(Picks(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Script().prompts, 16);
  // Just marked under the cursor, then white on black once the cursor leaves.
  EXPECT_EQ(attrOfOne[0], kCursor);
  EXPECT_EQ(attrOfOne[1], kJustMarked);
  EXPECT_EQ(attrOfOne[2], kPicked);
  EXPECT_EQ(CellsIn(kPicked), Picks());  // the last mark too, the cursor gone
  EXPECT_EQ(Message(9), std::string(29, ' '));
  EXPECT_EQ(Message(11), std::string(29, ' '));
}

TEST_F(Selection, MarkingTheSameNumberAgainCountsOnce) {
  Select({"\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r", "q"});
  EXPECT_EQ(Script().prompts, 9);  // still waiting after eight presses
  EXPECT_EQ(Picks(), (std::vector<int>{1}));
  EXPECT_EQ(end, SelectionEnd::Quit);
  EXPECT_EQ(Attr(1), kPicked);
}

TEST_F(Selection, ComputerPickReplacesTheHandMarkedSpots) {
  for (const char* key : {"c", "C"}) {
    ClearBoardMarks();  // the last selection's picks, as between games
    std::vector<std::string> prompt;
    Select({"\r", "6", "\r", "6", "\r", key}, [&] { prompt.push_back(Message(9) + Message(11)); });
    EXPECT_EQ(Picks().size(), 8u) << key;
    EXPECT_EQ(CellsIn(kPicked), Picks()) << key;  // the three hand marks are back to light blue
    EXPECT_EQ(CellsIn(kNormal).size(), 72u) << key;
    EXPECT_EQ(end, SelectionEnd::Marked);
    EXPECT_EQ(prompt[0], support::FitLeft("Please choose your spots", 29, ' ') +
                             support::FitLeft("using the 2,4,6,8 keys", 29, ' '));
  }
}

TEST_F(Selection, QuitEndsAtOnceKeepingTheMarks) {
  for (const char* key : {"q", "Q"}) {
    Select({"\r", "6", key});
    EXPECT_EQ(end, SelectionEnd::Quit) << key;
    EXPECT_EQ(Picks(), (std::vector<int>{1}));
    EXPECT_EQ(CellsIn(kPicked), (std::vector<int>{1}));
  }
}

TEST_F(Selection, RedrawKeepsTheMarksTheCursorAndTheCount) {
  for (const char* key : {"r", "R"}) {
    int wait = 0;
    std::string promptAfter;
    std::vector<int> picksAfter;
    int cursorAfter = 0;
    Select({"\r", "6", "\r", "6", key, "\r", "6", "\r", "6", "\r", "6", "\r", "6", "\r", "6", "\r"}, [&] {
      ++wait;
      if (wait == 5) platform::CellAt(49, 9).ch = '#';  // a scribble the redraw must remove
      if (wait == 6) {
        promptAfter = Message(9) + "|" + Message(11);
        picksAfter = CellsIn(kPicked);
        cursorAfter = CursorAt();
      }
    });
    EXPECT_EQ(promptAfter, support::FitLeft("Please choose your spots", 29, ' ') + "|" +
                               support::FitLeft("using the 2,4,6,8 keys", 29, ' '))
        << key;
    EXPECT_EQ(picksAfter, (std::vector<int>{1, 2}));
    EXPECT_EQ(cursorAfter, 3);
    EXPECT_EQ(Picks(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));  // the count went on from two
    EXPECT_EQ(end, SelectionEnd::Marked);
  }
}

TEST_F(Selection, HighScoresAndInstructionsComeBackToTheBoard) {
  // No bulletin and no help file: each view waits for its key(s) and returns.
  for (std::vector<std::string> view : {std::vector<std::string>{"h", "x"}, std::vector<std::string>{"I", "c", "x"}}) {
    std::vector<std::string> keys = {"\r", "6"};
    keys.insert(keys.end(), view.begin(), view.end());
    keys.push_back("q");
    std::string promptAtEnd;
    int cursorAtEnd = 0;
    std::vector<int> picksAtEnd;
    Select(keys, [&] {
      promptAtEnd = Message(9);
      cursorAtEnd = CursorAt();
      picksAtEnd = CellsIn(kPicked);
    });
    EXPECT_EQ(Script().prompts, static_cast<int>(keys.size())) << view[0];
    EXPECT_EQ(promptAtEnd, support::FitLeft("Please choose your spots", 29, ' ')) << view[0];
    EXPECT_EQ(cursorAtEnd, 2) << view[0];
    EXPECT_EQ(picksAtEnd, (std::vector<int>{1})) << view[0];
  }
}

TEST_F(Selection, KeysTypedAheadAreThrownAway) {
  platform::PushKeys("\r6\r6\r6\r6\r6\r6\r6\r");
  Select({"q"});
  EXPECT_TRUE(Picks().empty());
  EXPECT_EQ(end, SelectionEnd::Quit);
}

// Seed 1 gives an event before the first key (money found) and none before the
// second. The key that ends the event's pause moves nothing.
TEST_F(Selection, AKeyDuringAnEventsMessageIsDropped) {
  players::Player.totalMoney = 50;
  SeedRandom(1);
  std::vector<std::string> rows;
  std::vector<int> cursor;
  Select({"2", "q"}, [&] {
    rows.push_back(Message(9) + "|" + Message(11));
    cursor.push_back(CursorAt());
  });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], support::FitCenter("This is your lucky day!", 29, ' ') + "|" +
                         support::FitCenter("You found $20!!", 29, ' '));
  EXPECT_EQ(rows[1], std::string(29, ' ') + "|" + std::string(29, ' '));  // the prompt is not written again
  EXPECT_EQ(cursor, (std::vector<int>{1, 1}));
  EXPECT_EQ(players::Player.totalMoney, 70);
  EXPECT_EQ(session_test::Cells(6, 50, 12), support::FitRight("$70", 12, ' '));
}

TEST(ComputerPickTest, EightDistinctNumbersFromOneToEighty) {
  for (std::uint32_t seed = 0; seed < 2000; seed += 3) {
    SeedRandom(seed * 2246822519u);
    GameRound.Picks.set();
    ComputerPick();
    ASSERT_EQ(GameRound.Picks.count(), 8u) << seed;
    ASSERT_FALSE(GameRound.Picks[0]) << seed;
  }
}

}  // namespace
