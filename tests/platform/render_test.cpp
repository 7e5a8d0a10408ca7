// The renderer against a real terminal emulator: what it writes must make the
// terminal show the local screen exactly, and a small change must cost few bytes.
#include "platform/render.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/cp437.h"
#include "platform/vterm_screen.h"

namespace platform {
namespace {

using testing_terminal::EmulatedTerminal;
using testing_terminal::PcAttribute;

void ExpectShows(const EmulatedTerminal& term, const ScreenRecord& screen, const char* when) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.cells[r - 1][c - 1];
      const char32_t glyph = cell.ch == 0 ? U' ' : Cp437Glyphs[cell.ch];
      ASSERT_EQ(term.GlyphAt(c, r), glyph) << when << " at " << c << "," << r;
      ASSERT_EQ(PcAttribute(term.CellAt(c, r)), cell.attr) << when << " at " << c << "," << r;
    }
  EXPECT_EQ(term.CursorCol(), screen.col) << when;
  EXPECT_EQ(term.CursorRow(), screen.row) << when;
  EXPECT_EQ(term.CursorVisible(), screen.cursorVisible) << when;
}

// A deterministic sequence of numbers for varied pictures.
struct Sequence {
  std::uint32_t state = 12345;
  int Next(int below) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(below));
  }
};

TEST(Render, FullRepaintShowsEveryCellGlyphColourAndCursor) {
  ScreenRecord screen;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      screen.cells[r][c] = Cell{static_cast<std::uint8_t>((r * kScreenCols + c) % 256),
                                static_cast<std::uint8_t>((r * 7 + c * 13) % 256)};
  screen.col = 17;
  screen.row = 9;
  screen.cursorVisible = false;
  TerminalPicture shown;
  std::string out;
  RenderChanges(shown, screen, out);
  EmulatedTerminal term;
  term.Feed(out);
  ExpectShows(term, screen, "after the first picture");
}

TEST(Render, ChangesKeepTheTerminalEqualToTheScreen) {
  // Rounds of scattered changes, runs of text, edge cells (column 80, the
  // bottom right corner) and cursor moves, each rendered as a difference.
  ScreenRecord screen;
  TerminalPicture shown;
  EmulatedTerminal term;
  std::string out;
  RenderChanges(shown, screen, out);
  term.Feed(out);
  Sequence seq;
  for (int round = 0; round < 60; ++round) {
    const int changes = seq.Next(round % 5 == 0 ? 400 : 12);
    for (int i = 0; i < changes; ++i) {
      const int r = seq.Next(kScreenRows), c = seq.Next(kScreenCols);
      const int run = 1 + seq.Next(6);
      for (int k = 0; k < run && c + k < kScreenCols; ++k)
        screen.cells[r][c + k] = Cell{static_cast<std::uint8_t>(seq.Next(256)),
                                      static_cast<std::uint8_t>(seq.Next(3) == 0 ? seq.Next(256) : 0x1E)};
    }
    if (round % 7 == 0) screen.cells[kScreenRows - 1][kScreenCols - 1] = Cell{'Z', 0x4F};
    screen.col = 1 + seq.Next(kScreenCols);
    screen.row = 1 + seq.Next(kScreenRows);
    screen.cursorVisible = seq.Next(4) != 0;
    out.clear();
    RenderChanges(shown, screen, out);
    term.Feed(out);
    ExpectShows(term, screen, ("round " + std::to_string(round)).c_str());
  }
}

TEST(Render, SmallChangesCostFewBytes) {
  ScreenRecord screen;
  for (int r = 0; r < 23; ++r)
    for (int c = 0; c < kScreenCols; ++c) screen.cells[r][c] = Cell{0xCD, 0x1E}  /* ═ */;
  TerminalPicture shown;
  std::string out;
  RenderChanges(shown, screen, out);
  EXPECT_GT(out.size(), 4000u);  // the first picture is drawn whole

  out.clear();
  RenderChanges(shown, screen, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing written";

  // Typing: the character at the cursor in the current colour, cursor after it.
  screen.col = 10;
  screen.row = 5;
  out.clear();
  RenderChanges(shown, screen, out);
  screen.cells[4][9] = Cell{'W', 0x1E};
  screen.col = 11;
  out.clear();
  RenderChanges(shown, screen, out);
  screen.cells[4][10] = Cell{'X', 0x1E};
  screen.col = 12;
  out.clear();
  RenderChanges(shown, screen, out);
  EXPECT_EQ(out, "X");

  // A cell elsewhere in another colour: a move, a colour, the glyph, a move back.
  screen.cells[19][69] = Cell{0xFE, 0x1C}  /* ■ */;
  out.clear();
  RenderChanges(shown, screen, out);
  EXPECT_LE(out.size(), 30u) << out;

  // Hiding the cursor is one short sequence.
  screen.cursorVisible = false;
  out.clear();
  RenderChanges(shown, screen, out);
  EXPECT_EQ(out, "\x1b[?25l");
}

TEST(Render, SgrForPcAttributes) {
  EXPECT_EQ(TerminalSgr(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(TerminalSgr(0x1E), "\x1b[0;93;44m");  // yellow on blue
  EXPECT_EQ(TerminalSgr(0x8C), "\x1b[0;5;91;40m");  // blinking light red
  EXPECT_EQ(TerminalSgr(0x70), "\x1b[0;30;47m");  // the status line
}

}  // namespace
}  // namespace platform
