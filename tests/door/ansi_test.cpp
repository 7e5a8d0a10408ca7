// The local ANSI interpreter as data: bytes pushed to the local screen, and
// the cells, cursor and attribute expected after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/io/ansi.h"
#include "door/io/output.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

using namespace std::string_literals;
using door::io::ShowLocal;
using platform::CellAt;
using platform::Screen;

// A string literal rather than a constant, so it joins the literals beside it at compile time, as
// in ESC "[12;5H" or ESC "[0;1;33;44m".
#define ESC "\x1b"

// One screen cell to look at after a case. col and row are 1-based and may name the status row 24;
// ch is compared with the cell's character.
struct CellExpect {
  int col, row;
  int ch;
  int attr = -1;  // -1: not checked
};

// One table row for Check. setup and input go through the same interpreter, so the cursor,
// attribute and saved position left by setup carry into input.
struct AnsiCase {
  const char* name;
  std::string setup;  // shown first
  std::string input;
  int col, row;   // cursor afterwards (absolute)
  int attr = -1;  // current attribute afterwards, -1: not checked
  std::vector<CellExpect> cells = {};
};

// The door's screen: window rows 1-23, a marked status row below it.
void PrepareScreen() {
  // The window is set to rows 1-23. Row 24 is then filled with 'S' on 0x70, so that any write,
  // erase or scroll reaching it shows up in Check.
  platform::ResetForTest();
  platform::SetWindow(1, 1, 80, 23);
  for (int col = 1; col <= 80; ++col) CellAt(col, 24) = platform::Cell{'S', 0x70};
}

// The expected cursor is read straight from Screen.col and Screen.row after both texts. The
// attribute and each cell's attribute are compared only when they are 0 or more.
void Check(const AnsiCase& c) {
  SCOPED_TRACE(c.name);
  PrepareScreen();
  ShowLocal(c.setup);
  ShowLocal(c.input);
  EXPECT_EQ(Screen.col, c.col);
  EXPECT_EQ(Screen.row, c.row);
  if (c.attr >= 0) {
    EXPECT_EQ(Screen.attr, c.attr);
  }
  for (const CellExpect& e : c.cells) {
    SCOPED_TRACE("cell " + std::to_string(e.col) + "," + std::to_string(e.row));
    EXPECT_EQ(CellAt(e.col, e.row).ch, e.ch);
    if (e.attr >= 0) {
      EXPECT_EQ(CellAt(e.col, e.row).attr, e.attr);
    }
  }
  // Nothing the interpreter does may leave the window.
  EXPECT_GE(Screen.row, 1);
  // Sampling column 1 and column 80 of row 24 catches both a clear that runs past the window and a
  // scroll that moves the whole screen.
  EXPECT_LE(Screen.row, 23);
  EXPECT_EQ(CellAt(1, 24).ch, 'S');
  EXPECT_EQ(CellAt(80, 24).ch, 'S');
}

// Moves that would land outside the window are dropped whole, not clamped. From 2;1, ESC[3A would
// reach row -1, so the cursor stays on row 2. Counts do not wrap at 16 bits: 65537 does not act as
// 1, and the cursor stays at 10;10. In the save case, ESC[1s is ignored, so ESC[u returns to 5;6
// from the earlier ESC[s.
const std::vector<AnsiCase> kCursorCases = {
    {"cursor position row;col", "", ESC "[12;5H", 5, 12},
    {"cursor position column 80", "", ESC "[1;80H", 80, 1},
    {"cursor position with F", "", ESC "[7;2F", 2, 7},
    {"cursor position row alone: column 1", ESC "[4;3H", ESC "[12H", 1, 12},
    {"cursor position on row 24 is outside the window", ESC "[4;3H", ESC "[24;1H", 3, 4},
    {"cursor position 0;0 is outside the window", ESC "[4;3H", ESC "[0;0H", 3, 4},
    {"cursor position column 81 is outside the window", ESC "[4;3H", ESC "[5;81H", 3, 4},
    {"cursor position row; without a column does nothing", ESC "[4;3H", ESC "[12;H", 3, 4},
    {"cursor home", ESC "[4;3H", ESC "[H", 1, 1},
    {"cursor home with F", ESC "[4;3H", ESC "[F", 1, 1},
    {"cursor up n", ESC "[10;10H", ESC "[3A", 10, 7},
    {"cursor down n", ESC "[10;10H", ESC "[3B", 10, 13},
    {"cursor forward n", ESC "[10;10H", ESC "[3C", 13, 10},
    {"cursor back n", ESC "[10;10H", ESC "[3D", 7, 10},
    {"cursor up one", ESC "[10;10H", ESC "[A", 10, 9},
    {"cursor down one", ESC "[10;10H", ESC "[B", 10, 11},
    {"cursor forward one", ESC "[10;10H", ESC "[C", 11, 10},
    {"cursor back one", ESC "[10;10H", ESC "[D", 9, 10},
    {"cursor up past row 1 is not applied", ESC "[2;1H", ESC "[3A", 1, 2},
    {"cursor down to row 23", ESC "[22;1H", ESC "[1B", 1, 23},
    {"cursor down past row 23 is not applied", ESC "[22;1H", ESC "[2B", 1, 22},
    {"cursor forward past column 80 is not applied", ESC "[1;79H", ESC "[2C", 79, 1},
    {"cursor back past column 1 is not applied", ESC "[1;2H", ESC "[5D", 2, 1},
    {"cursor up by a number too large for 16 bits", ESC "[10;10H", ESC "[99999999A", 10, 10},
    {"a count of 65537 stays beyond any move, not 1", ESC "[10;10H", ESC "[65537C", 10, 10},
    {"a count of 65535 is beyond any move", ESC "[10;10H", ESC "[65535D", 10, 10},
    {"cursor forward by 0 stays", ESC "[10;10H", ESC "[0C", 10, 10},
    {"save with a parameter does nothing", ESC "[5;6H" ESC "[s" ESC "[7;8H" ESC "[1s" ESC "[20;20H", ESC "[u", 6, 5},
    {"save and restore cursor", ESC "[5;6H" ESC "[s" ESC "[20;20H", ESC "[u", 6, 5},
    {"restore without a save goes to 1,1", ESC "[5;6H", ESC "[u", 1, 1},
};

// The expected attributes are PC text bytes: background in the high nibble, blink 0x80, bright
// 0x08. For 1;33;44, yellow is 0x06 plus bright 0x08, giving 0x0E, and blue background is 0x10, so
// the total is 0x1E. Each SGR changes only its own bits: after ESC[1m (0x0F), 31 gives 0x0C.
const std::vector<AnsiCase> kColourCases = {
    {"SGR full colour", "", ESC "[0;1;33;44m", 1, 1, 0x1E},
    {"SGR reset", ESC "[0;1;33;44m", ESC "[0m", 1, 1, 0x07},
    {"SGR blink after reset", ESC "[0;1;33;44m" ESC "[0m", ESC "[5m", 1, 1, 0x87},
    {"SGR foreground keeps bright", ESC "[1m", ESC "[31m", 1, 1, 0x0C},
    {"SGR background keeps blink", ESC "[5m", ESC "[44m", 1, 1, 0x97},
    {"SGR unknown parameters ignored", ESC "[1m", ESC "[4;7;38;49m", 1, 1, 0x0F},
    {"SGR empty is not a reset", ESC "[1m", ESC "[m", 1, 1, 0x0F},
    {"text takes the attribute", "", ESC "[0;1;33;44mA", 2, 1, 0x1E, {{1, 1, 'A', 0x1E}}},
};

// J acts only with parameter 2. It fills the window with blanks in the current attribute and homes
// the cursor. K acts only with no parameter, blanking from the cursor to column 80 and leaving the
// cursor in place.
const std::vector<AnsiCase> kEraseCases = {
    {"erase display 2", "abc" ESC "[10;10Hxyz", ESC "[2J", 1, 1, -1, {{1, 1, ' '}, {10, 10, ' '}}},
    {"erase display fills with the attribute", ESC "[0;44mabc", ESC "[2J", 1, 1, 0x17, {{5, 5, ' ', 0x17}}},
    {"erase display other than 2 does nothing", "abc", ESC "[J" ESC "[0J" ESC "[1J", 4, 1, -1, {{1, 1, 'a'}}},
    {"form feed clears the window", "abc" ESC "[10;10Hxyz", "\f", 1, 1, -1, {{1, 1, ' '}, {10, 10, ' '}}},
    {"erase to end of line", "abcdef" ESC "[1;3H", ESC "[K", 3, 1, -1, {{2, 1, 'b'}, {3, 1, ' '}, {6, 1, ' '}}},
    {"erase to end of line with a parameter does nothing", "abcdef" ESC "[1;3H", ESC "[0K", 3, 1, -1,
     {{3, 1, 'c'}}},
};

// Tab stops fall every 8 columns. Column 1 goes to 9, column 8 writes one blank to reach 9, and
// column 9 goes to 17. A tab in column 80 writes its blank and wraps to 1;2. An ESC not followed
// by '[' is shown as glyph 27, together with the byte after it.
const std::vector<AnsiCase> kControlCases = {
    {"NUL is ignored", "", "a\0b"s, 3, 1, -1, {{1, 1, 'a'}, {2, 1, 'b'}}},
    {"CR LF by the console", "", "ab\r\nc", 2, 2, -1, {{1, 2, 'c'}}},
    {"BS in column 1 does nothing", "", "\b", 1, 1},
    {"BS in column 10 blanks column 9", "123456789", "\b", 9, 1, -1, {{8, 1, '8'}, {9, 1, ' '}}},
    {"DEL erases like BS", "12345", "\x7f", 5, 1, -1, {{4, 1, '4'}, {5, 1, ' '}}},
    {"TAB in column 1 writes eight blanks", "", "\t", 9, 1},
    {"TAB in column 8 writes one blank", "1234567", "\t", 9, 1, -1, {{7, 1, '7'}, {8, 1, ' '}}},
    {"TAB on a tab stop goes to the next", "12345678", "\t", 17, 1},
    {"TAB in column 80 wraps", ESC "[1;80H", "\t", 1, 2, -1, {{80, 1, ' '}}},
    {"terminal queries change nothing", "ab", ESC "[6n" ESC "[!", 3, 1, -1, {{3, 1, ' '}}},
    {"ESC x shows both", "", ESC "x", 3, 1, -1, {{1, 1, 27}, {2, 1, 'x'}}},
    {"ESC ESC shows one and starts a sequence", "", ESC ESC "[5;5H", 5, 5, -1, {{1, 1, 27}, {2, 1, ' '}}},
    {"ESC then a control byte shows its glyph", "", ESC "\f", 3, 1, -1, {{1, 1, 27}, {2, 1, 12}}},
};

// Some malformed sequences end early, and the bytes after that point are shown as text: ESC[;5H
// leaves "5H" on screen. A parameter overflow instead swallows the sequence through its final
// byte. 250 zeros plus "5;5" make 253 bytes and still move the cursor; one byte more and nothing
// but the following 'x' appears. An ESC inside a sequence ends it and is itself swallowed, so the
// "[5;5H" after it is printed.
const std::vector<AnsiCase> kMalformedCases = {
    {"first parameter ';' drops the sequence", "", ESC "[;5H", 3, 1, -1, {{1, 1, '5'}, {2, 1, 'H'}}},
    {"private mode '?' drops the sequence", "", ESC "[?25h", 4, 1, -1, {{1, 1, '2'}, {3, 1, 'h'}}},
    {"unknown finals", "", ESC "[5z" ESC "[3;4x" ESC "[2;2~", 1, 1, -1, {{1, 1, ' '}}},
    {"a control byte ends a sequence and is swallowed", "abc", ESC "[5\r", 4, 1},
    {"ESC inside a sequence ends it", "", ESC "[12" ESC "[5;5H", 6, 1, -1,
     {{1, 1, '['}, {2, 1, '5'}, {3, 1, ';'}, {5, 1, 'H'}}},
    {"ESC right after ESC [ is dropped", "", ESC "[" ESC "x", 2, 1, -1, {{1, 1, 'x'}}},
    {"a 300-digit parameter drops the sequence", "", ESC "[" + std::string(300, '9') + "Hok", 3, 1, -1,
     {{1, 1, 'o'}, {2, 1, 'k'}, {3, 1, ' '}}},
    {"253 parameter bytes still fit", "", ESC "[" + std::string(250, '0') + "5;5H", 5, 5},
    {"254 parameter bytes do not", "", ESC "[" + std::string(251, '0') + "5;5Hx", 2, 1, -1, {{1, 1, 'x'}}},
};

// Check's SCOPED_TRACE names the failing row, so one test can run a whole table.
TEST(AnsiInterpreter, CursorMoves) {
  for (const AnsiCase& c : kCursorCases) Check(c);
}

TEST(AnsiInterpreter, Colours) {
  for (const AnsiCase& c : kColourCases) Check(c);
}

TEST(AnsiInterpreter, EraseKeepsTheStatusRows) {
  for (const AnsiCase& c : kEraseCases) Check(c);
}

TEST(AnsiInterpreter, ControlCharacters) {
  for (const AnsiCase& c : kControlCases) Check(c);
}

TEST(AnsiInterpreter, MalformedInput) {
  for (const AnsiCase& c : kMalformedCases) Check(c);
}

TEST(AnsiInterpreter, DozensOfColourParameters) {
  PrepareScreen();
  std::string seq = ESC "[";
  // 40 repeats give 167 parameter bytes, under the 253-byte limit. Only the last reset counts:
  // blink 0x80, bright 0x08, red 0x04 and blue 0x10 add up to 0x9C.
  for (int i = 0; i < 40; ++i) seq += "0;5;";
  seq += "1;31;44mX";
  ShowLocal(seq);
  EXPECT_EQ(CellAt(1, 1).attr, 0x9C);
}

TEST(AnsiInterpreter, SequencesSplitAcrossTexts) {
  PrepareScreen();
  // The parser keeps its state between calls, so a sequence cut anywhere, even after the lone ESC,
  // still takes effect.
  for (std::string_view piece : {ESC, "[1", "2;", "5", "H"}) ShowLocal(piece);
  EXPECT_EQ(Screen.col, 5);
  EXPECT_EQ(Screen.row, 12);
  for (std::string_view piece : {ESC "[0;1", ";33;4", "4", "mA"}) ShowLocal(piece);
  EXPECT_EQ(CellAt(5, 12), (platform::Cell{'A', 0x1E}));
}

TEST(AnsiInterpreter, WritingScrollsOnlyTheWindow) {
  PrepareScreen();
  // The line feed on row 23 scrolls only rows 1-23 up by one. "bottom" moves to row 22, and "top"
  // leaves row 1.
  ShowLocal(ESC "[1;1Htop" ESC "[23;1Hbottom\r\n");
  EXPECT_EQ(platform::RowText(22).substr(0, 6), "bottom");
  EXPECT_EQ(platform::RowText(1).substr(0, 3), "   ");
  EXPECT_EQ(CellAt(1, 24).ch, 'S');
}

TEST(AnsiColorSequence, BuildsTheWholeColourFromAReset) {
  using door::io::AnsiColorSequence;
  // Every sequence starts with a 0 reset, then 5 and 1 when blink or bright is set, then
  // foreground and background. 0x8C gives 5;1;31;40, and 0x07 gives neither 5 nor 1.
  EXPECT_EQ(AnsiColorSequence(0x1E), ESC "[0;1;33;44m");
  EXPECT_EQ(AnsiColorSequence(0x07), ESC "[0;37;40m");
  EXPECT_EQ(AnsiColorSequence(0x8C), ESC "[0;5;1;31;40m");
}

TEST(AnsiColorSequence, IsTheInverseOfTheInterpreter) {
  PrepareScreen();
  for (int attr = 0; attr < 256; ++attr) {
    // For a byte, 255 - attr is its bitwise complement, so each bit starts opposite to its target.
    // A sequence that leaves any bit unset fails the check.
    Screen.attr = static_cast<std::uint8_t>(255 - attr);
    ShowLocal(door::io::AnsiColorSequence(static_cast<std::uint8_t>(attr)));
    // ASSERT stops at the first attribute that does not round-trip, instead of reporting up to 256
    // failures.
    ASSERT_EQ(Screen.attr, attr);
  }
}

}  // namespace
