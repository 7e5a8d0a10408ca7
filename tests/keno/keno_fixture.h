// Shared set-up of the game tests: a game directory with the standings'
// settings and a logged-on caller (scores_fixture.h) with a record in the
// player file, where each game played is recorded, and how the board looks on
// the local screen: the cell of each board number and its colour.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "players/playerfile.h"
#include "scores/scores_fixture.h"
#include "session/session_fixture.h"

namespace keno_test {

// PC attributes of the board cells (blink is bit 7).
constexpr int kNormal = 0x09;    // light blue on black
constexpr int kPicked = 0x0F;    // white on black
constexpr int kCursor = 0x7F;    // white on light grey
constexpr int kJustMarked = 0xBF;  // white on 11: blinking on cyan
constexpr int kHit = 0x8B;       // blinking light cyan on black
constexpr int kDrawn = 0x0E;     // yellow on black

// Board number n is shown right-aligned in two columns from column 5 + 5c
// of row 3 + 2r.
inline int Col(int n) { return 5 + 5 * ((n - 1) % 8); }
inline int Row(int n) { return 3 + 2 * ((n - 1) / 8); }

inline int Attr(int n) { return platform::CellAt(Col(n) + 1, Row(n)).attr; }
inline std::string Shown(int n) { return session_test::Cells(Row(n), Col(n), 2); }

// The board numbers whose cell has the attribute.
inline std::vector<int> CellsIn(int attr) {
  std::vector<int> found;
  for (int n = 1; n <= 80; ++n)
    if (Attr(n) == attr) found.push_back(n);
  return found;
}

// The message area's row, 29 columns from column 49.
inline std::string Message(int row) { return session_test::Cells(row, 49, 29); }

class Game : public scores_test::ScoresDir {
 protected:
  void SetUp() override {
    scores_test::ScoresDir::SetUp();
    players::OpenPlayerFile();
    players::FindPlayer("JOHN", "SMITH");
  }
};

}  // namespace keno_test
