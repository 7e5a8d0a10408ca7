// The title screen and the main menu, read back from the local screen.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "session/config.h"
#include "flow/screens.h"
#include "session/state.h"
#include "session/session_fixture.h"
#include "support/text.h"

namespace {

using namespace flow;
using session::GameConfig;
using session::SessionState;
using platform::CellAt;
using session_test::Answer;
using session_test::Cells;
using session_test::Script;

// Adds nothing to session_test::GameDir, so each test here gets that fixture's set-up unchanged.
class Screens : public session_test::GameDir {};

// Builds a run of n copies of a glyph given as text, which std::string's count-and-char
// constructor cannot do for a string_view; n of zero or less gives an empty string.
std::string Repeat(std::string_view glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

TEST_F(Screens, TitleScreenLayout) {
  // The padded name is 28 characters with 24 letters, so row 20 reads 16 blanks, the letters and
  // 16 blanks across the 56 columns, as checked below.
  GameConfig.DonatedBy = "  Donated by the Keno Club  ";
  platform::PushKeys("x");
  TitleScreen();
  EXPECT_FALSE(platform::ScriptedKeysLeft());  // any key ends it

  EXPECT_EQ(Cells(1, 10, 56), "QOR Keno is in its early developmental stages right now.");
  EXPECT_EQ(Cells(5, 10, 68), "comments, problems or questions, please leave a comment to the sysop");
  for (int row = 7; row <= 9; ++row) {
    EXPECT_EQ(Cells(row, 13, 8), std::string(8, ' '));
    // RowText is indexed from zero, so [20] is column 21, the same cell whose attribute is checked
    // next.
    EXPECT_NE(platform::RowText(row)[20], ' ') << row;  // the letters start at once
    EXPECT_EQ(CellAt(21, row).attr, 0x0B);
    EXPECT_EQ(Cells(row, 60, 21), std::string(21, ' ')) << row;  // 47 wide from column 13
  }
  // One bar, 54 top halves and one bar make 56 cells, columns 13 to 68, the edges checked again on
  // rows 12 to 17.
  EXPECT_EQ(Cells(10, 13, 56), std::string("▐"_cp) + Repeat("▀"_cp, 54) + std::string("▌"_cp));
  // 1 + 20 + 13 + 21 + 1 = 56: the 13-character title takes columns 34 to 46, so column 35 is
  // inside it.
  EXPECT_EQ(Cells(11, 13, 56), std::string("▐"_cp) + std::string(20, ' ') + "QOR Keno v1.0" + std::string(21, ' ') +
                                   std::string("▌"_cp));
  EXPECT_EQ(CellAt(35, 11).attr, 0x0A);
  for (int row : {12, 13, 14, 15, 17}) {
    EXPECT_EQ(Cells(row, 13, 1), std::string("▐"_cp)) << row;
    EXPECT_EQ(Cells(row, 68, 1), std::string("▌"_cp)) << row;
  }
  EXPECT_EQ(Cells(16, 13, 56), std::string("▐"_cp) + Repeat("─"_cp, 54) + std::string("▌"_cp));
  EXPECT_NE(platform::RowText(17).find("1994"), std::string::npos);
  EXPECT_EQ(Cells(17, 22, 9), "Copyright");
  EXPECT_EQ(Cells(18, 13, 56), std::string("▐"_cp) + Repeat("▄"_cp, 54) + std::string("▌"_cp));
  EXPECT_EQ(Cells(20, 13, 56), std::string(16, ' ') + "Donated by the Keno Club" + std::string(16, ' '));
  EXPECT_EQ(CellAt(30, 20).attr, 0x09);
  // Starts one column right of the box, at column 14, under its bottom row.
  EXPECT_EQ(Cells(22, 14, 54), Repeat("▀"_cp, 54));
  EXPECT_EQ(Cells(23, 28, 27), "* Press a key to continue *");
  EXPECT_EQ(CellAt(28, 23).attr, 0x0F);
  EXPECT_EQ(CellAt(30, 23).attr, 0x0B);
}

// A menu item row: the key at column 28, its text filled to 34 characters.
std::string Item(const char* key, const char* text) {
  // The bar, nine blanks and the bracket take 11 cells, so from column 17 the key lands on column
  // 28, and 1 + 34 + 1 more cells make the row 47 wide.
  return std::string("│         ["_cp) + key + support::FitLeft(text, 34, ' ') + std::string("│"_cp);
}

TEST_F(Screens, MainMenuLayoutAndChoice) {
  // x and 7 are not menu keys, so the menu reads a third key; lowercase h still gives HighScores,
  // and all three reads count as prompts.
  Answer({"x", "7", "h"});
  EXPECT_EQ(MainMenu(), MenuItem::HighScores);
  EXPECT_EQ(Script().prompts, 3);

  // The logo again, 3 blanks before the letters, 42 wide.
  for (int row = 4; row <= 6; ++row) {
    EXPECT_EQ(Cells(row, 17, 3), "   ");
    EXPECT_NE(Cells(row, 20, 1), " ") << row;
    EXPECT_EQ(Cells(row, 59, 22), std::string(22, ' ')) << row;
    EXPECT_EQ(platform::CellAt(25, row).attr, 0x0F);
  }
  EXPECT_EQ(Cells(4, 20, 5), "╓──┐ "_cp.view());  // the Q
  const std::string expected[12] = {
      std::string("┌"_cp) + Repeat("─"_cp, 45) + std::string("┐"_cp),
      "│ ╓─╥─┐ ╓──┐ ─╥─ ╓──┐    ╓─╥─┐ ╥──┐ ╓──┐ ╥  ┬ │"_cp,
      "│ ║ ║ │ ╟──┤  ║  ║  │    ║ ║ │ ╟─   ║  │ ║  │ │"_cp,
      "│ ╨ ╨ ┴ ╨  ┴ ─╨─ ╨  ┴    ╨ ╨ ┴ ╨──┘ ╨  ┴ ╙──┘ │"_cp,
      std::string("│ "_cp) + Repeat("▀"_cp, 43) + std::string(" │"_cp),
      Item("P", "] lay QOR Keno"),
      Item("H", "] igh Scores"),
      Item("I", "] nstructions"),
      Item("Q", "] uit QOR Keno"),
      std::string("│"_cp) + std::string(45, ' ') + std::string("│"_cp),
      "│ ══════  Please Choose P, H, I, or Q  ══════ │"_cp,
      std::string("└"_cp) + Repeat("─"_cp, 45) + std::string("┘"_cp),
  };
  // Rows 8 to 19, columns 17 to 63.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Cells(8 + i, 17, 47), expected[i]) << "row " << 8 + i;
  // Raised look: top and left in white, right and bottom in black, on cyan.
  EXPECT_EQ(CellAt(17, 8).attr, 0x3F);
  EXPECT_EQ(CellAt(17, 19).attr, 0x3F);
  // The top-right corner takes the right edge's black, while the bottom-left corner takes the left
  // edge's white.
  EXPECT_EQ(CellAt(63, 8).attr, 0x30);
  EXPECT_EQ(CellAt(63, 14).attr, 0x30);
  EXPECT_EQ(CellAt(30, 19).attr, 0x30);
  // Row 13 is the first item: its key at column 28 is yellow on cyan, and the bracket after it
  // goes back to white.
  EXPECT_EQ(CellAt(28, 13).attr, 0x3E);
  EXPECT_EQ(CellAt(29, 13).attr, 0x3F);
}

}  // namespace
