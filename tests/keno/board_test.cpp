// The game screen: the whole picture as a real ANSI terminal shows it from the
// bytes on the caller's line (and as the local screen shows it), the board's
// geometry, the status fields, and the operations that change the screen
// while a day is played.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <string>
#include <vector>

#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "keno/board.h"
#include "keno/round.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "players/playerfile.h"
#include "session/prompts.h"
#include "session/session_fixture.h"
#include "session/state.h"

namespace {

using namespace keno;
using session_test::Cells;
using platform::Blinking;
using platform::Color;

// PC attributes of board cells.
constexpr int kNormal = 0x09;  // light blue on black
constexpr int kPicked = 0x0F;  // white on black
constexpr int kYellow = 0x0E;

// The attribute of board number n (its second character, never blank).
int Attr(int n) { return platform::CellAt(CellPosition(n).col + 1, CellPosition(n).row).attr; }

std::vector<int> CellsIn(int attr) {
  std::vector<int> found;
  for (int n = 1; n <= 80; ++n)
    if (Attr(n) == attr) found.push_back(n);
  return found;
}

std::string Message(int row) { return Cells(row, 49, 29); }

// ---------------------------------------------------------------------------
// The picture, built from its description: what each cell of rows 1-23 shows.

struct Expected {
  char32_t glyph = U' ';
  int fore = -1;  // -1: a blank, whose foreground cannot be seen
  int back = 0;
};

using Picture = std::array<std::array<Expected, 81>, 24>;  // [row][col], from 1

class PictureBuilder {
 public:
  void Put(int col, int row, char32_t glyph, int fore, int back) {
    pic_[row][col] = glyph == U' ' ? Expected{U' ', -1, back} : Expected{glyph, fore, back};
  }
  void Text(int col, int row, std::u32string_view text, int fore, int back) {
    for (char32_t g : text) Put(col++, row, g, fore, back);
  }
  void Fill(int left, int right, int row, char32_t glyph, int fore, int back) {
    for (int c = left; c <= right; ++c) Put(c, row, glyph, fore, back);
  }
  // A legend entry: the key inside the brackets in white, the rest in yellow.
  void Legend(int col, int row, std::u32string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      Put(col + static_cast<int>(i), row, text[i], i > 0 && text[i - 1] == U'[' ? 15 : 14, 3);
  }
  Picture pic_{};
};

// The maker's notice on row 23 (the one free choice of the picture).
constexpr std::u32string_view kNotice = U"└─(C)1994─QOR─Software───────┘";

Picture BoardPicture() {
  PictureBuilder b;
  // Board frame, light cyan on cyan.
  b.Put(1, 1, U'█', 11, 3);
  b.Fill(2, 44, 1, U'▀', 11, 3);
  b.Put(45, 1, U'█', 11, 3);
  for (int row = 2; row <= 22; ++row) {
    b.Text(1, row, U"█▐", 11, 3);
    b.Text(44, row, U"▌█", 11, 3);
  }
  b.Fill(1, 45, 23, U'▀', 11, 3);
  // Grid: dots and lines on the even rows, bars between the numbers on the odd.
  for (int row = 2; row <= 22; row += 2)
    for (int col = 3; col <= 43; ++col) {
      if ((col - 3) % 5 == 0)
        b.Put(col, row, U'·', 4, 0);
      else
        b.Put(col, row, U'─', 8, 0);
    }
  for (int row = 3; row <= 21; row += 2)
    for (int col = 3; col <= 43; col += 5) b.Put(col, row, U'│', 8, 0);
  for (int n = 1; n <= 80; ++n) {
    const int col = 5 + 5 * ((n - 1) % 8), row = 3 + 2 * ((n - 1) / 8);
    b.Put(col, row, n < 10 ? U' ' : static_cast<char32_t>(U'0' + n / 10), 9, 0);
    b.Put(col + 1, row, static_cast<char32_t>(U'0' + n % 10), 9, 0);
  }
  // Logo bar and the notice: frame and dashes red, letters light blue, words dark grey.
  const std::u32string_view logo = U"┌──────Q─O─R────K─e─n─o──────┐";
  for (std::size_t i = 0; i < logo.size(); ++i) {
    const bool line = logo[i] == U'┌' || logo[i] == U'─' || logo[i] == U'┐';
    b.Put(49 + static_cast<int>(i), 1, logo[i], line ? 4 : 9, 0);
  }
  for (std::size_t i = 0; i < kNotice.size(); ++i) {
    const bool line = kNotice[i] == U'└' || kNotice[i] == U'─' || kNotice[i] == U'┘';
    b.Put(49 + static_cast<int>(i), 23, kNotice[i], line ? 4 : 8, 0);
  }
  // Panel: shades, the box on cyan and its contents.
  for (int row = 2; row <= 22; ++row) {
    b.Put(47, row, U'▐', 3, 0);
    b.Put(80, row, U'▐', 0, 3);
    b.Fill(49, 78, row, U' ', -1, 3);
    b.Put(48, row, U'│', 11, 3);
    b.Put(79, row, U'│', 0, 3);
  }
  b.Put(48, 2, U'┌', 11, 3);
  b.Fill(49, 78, 2, U'─', 11, 3);
  b.Put(79, 2, U'┐', 0, 3);
  b.Put(48, 22, U'└', 11, 3);
  b.Fill(49, 78, 22, U'─', 0, 3);
  b.Put(79, 22, U'┘', 0, 3);
  b.Text(50, 3, U"Game #:", 11, 3);
  b.Text(64, 3, U"Play Day:", 11, 3);
  b.Text(53, 5, U"Money", 11, 3);
  b.Text(65, 5, U"Cost per Game", 11, 3);
  b.Fill(49, 61, 6, U' ', -1, 1);
  b.Put(62, 6, U'▄', 0, 3);
  b.Fill(66, 77, 6, U' ', -1, 1);
  b.Put(78, 6, U'▄', 0, 3);
  b.Fill(50, 62, 7, U'▀', 0, 3);
  b.Fill(67, 78, 7, U'▀', 0, 3);
  b.Text(60, 8, U"Messages", 11, 3);
  for (int row = 9; row <= 14; ++row) {
    b.Fill(49, 77, row, U' ', -1, 1);
    b.Put(78, row, row == 9 ? U'▄' : U'█', 0, 3);
  }
  b.Fill(50, 78, 15, U'▀', 0, 3);
  b.Legend(59, 16, U"[8]=Up");
  b.Legend(53, 17, U"[4]=Left  [6]=Right");
  b.Legend(59, 18, U"[2]=Down");
  b.Legend(49, 19, U"[Q]uit");
  b.Legend(64, 19, U"[I]nstructions");
  b.Legend(49, 20, U"[H]igh Scores");
  b.Legend(64, 20, U"[R]edraw Screen");
  b.Legend(49, 21, U"[C]omputer pick numbers");
  return b.pic_;
}

// ---------------------------------------------------------------------------
// What a screen shows in one cell, and the comparison with the picture.

struct Shown {
  char32_t glyph;
  int attr;  // PC attribute: foreground 0-15, background bits 4-6, blink bit 7
};

template <typename ReadCell>
std::vector<std::string> Differences(const Picture& pic, ReadCell read) {
  std::vector<std::string> diffs;
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 80; ++col) {
      const Expected& want = pic[row][col];
      const Shown got = read(col, row);
      const bool blink = (got.attr & 0x80) != 0;
      const int back = (got.attr >> 4) & 7, fore = got.attr & 15;
      const bool same = got.glyph == want.glyph && back == want.back && !blink &&
                        (want.fore == -1 || fore == want.fore);
      if (!same)
        diffs.push_back("col " + std::to_string(col) + " row " + std::to_string(row) + ": U+" +
                        std::to_string(got.glyph) + " attr " + std::to_string(got.attr) + ", want U+" +
                        std::to_string(want.glyph) + " " + std::to_string(want.fore) + " on " +
                        std::to_string(want.back));
    }
  return diffs;
}

// A real terminal emulator of the given size, fed with what the caller gets.
class Terminal {
 public:
  explicit Terminal(int rows) : rows_(rows), vt_(vterm_new(rows, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
    // Lines pushed off the top are counted: the screen must never scroll.
    callbacks_.sb_pushline = [](int, const VTermScreenCell*, void* user) {
      ++static_cast<Terminal*>(user)->scrolled_;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The caller's line carries code page 437; the emulator is given the glyphs.
  void Feed(const std::string& cp437) {
    const std::string utf8 = platform::Cp437ToUtf8(cp437);
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }
  Shown At(int col, int row) const {
    static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    const int fg = cell.fg.indexed.idx, bg = cell.bg.indexed.idx;
    const int fore = kPcColour[fg & 7] | ((fg & 8) || cell.attrs.bold ? 8 : 0);
    return {cell.chars[0] == 0 ? U' ' : cell.chars[0],
            (cell.attrs.blink ? 0x80 : 0) | (kPcColour[bg & 7] << 4) | fore};
  }
  bool RowBlank(int row) const {
    for (int col = 1; col <= 80; ++col) {
      const Shown s = At(col, row);
      if (s.glyph != U' ' || (s.attr & 0x70) != 0) return false;
    }
    return true;
  }
  int rows() const { return rows_; }
  int scrolled() const { return scrolled_; }

 private:
  int rows_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};  // libvterm keeps a pointer to them
  int scrolled_ = 0;
};

Shown LocalAt(int col, int row) {
  const platform::Cell& cell = platform::CellAt(col, row);
  return {platform::Cp437Glyphs[cell.ch], cell.attr};
}

// A caller on COM1 at 2400 bit/s: everything sent is collected from the line.
class BoardScreen : public session_test::GameDir {
 protected:
  void SetUp() override {
    session_test::GameDir::SetUp();
    platform::UseScriptedLine();
    door::DoorSession.BaudRate = 2400;
    door::DoorSession.ComPort = 1;
    door::io::OpenPort(1);
    platform::TakeLineOutput();
  }
};

// Every escape sequence is one that every ANSI-BBS terminal knows: cursor
// position and moves, erase display 2, and SGR 0, 1, 30-37, 40-47; the only
// other control characters are CR and LF.
std::string UnsupportedSequence(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b != 27) {
      if (b < 32 && b != '\r' && b != '\n') return "control byte " + std::to_string(b);
      continue;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "ESC without [";
    std::size_t j = i + 2;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
    if (j >= bytes.size()) return "unfinished sequence";
    const std::string params = bytes.substr(i + 2, j - i - 2);
    const std::string seq = bytes.substr(i, j - i + 1);
    switch (bytes[j]) {
      case 'H': case 'A': case 'B': case 'C': case 'D':
        break;
      case 'J':
        if (params != "2") return seq;
        break;
      case 'm': {
        if (params.empty()) return seq;
        std::size_t k = 0;
        while (k <= params.size()) {
          const std::size_t end = std::min(params.find(';', k), params.size());
          const std::string p = params.substr(k, end - k);
          const int v = p.empty() ? -1 : std::stoi(p);
          if (!(v == 0 || v == 1 || (v >= 30 && v <= 37) || (v >= 40 && v <= 47))) return seq;
          k = end + 1;
        }
        break;
      }
      default:
        return seq;
    }
    i = j;
  }
  return "";
}

TEST_F(BoardScreen, CallerAndLocalScreenShowTheWholePicture) {
  DrawBoardScreen();
  // Text written after the screen, without a colour of its own, comes out the
  // same on both screens: the door's idea of the colour is the terminal's.
  door::io::SendText("\x1b[12;46HX");
  const std::string sent = platform::TakeLineOutput();
  PictureBuilder after;
  after.pic_ = BoardPicture();
  after.Put(46, 12, U'X', platform::CellAt(46, 12).attr & 15, platform::CellAt(46, 12).attr >> 4);
  const Picture& picture = after.pic_;

  EXPECT_EQ(UnsupportedSequence(sent), "");
  for (const int rows : {25, 24}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    Terminal term(rows);
    term.Feed(sent);
    const std::vector<std::string> diffs = Differences(picture, [&](int c, int r) { return term.At(c, r); });
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " cells differ, first: " << diffs.front();
    EXPECT_EQ(term.scrolled(), 0);
    EXPECT_TRUE(term.RowBlank(24));
    if (rows == 25) {
      EXPECT_TRUE(term.RowBlank(25));
    }
  }
  // The local screen wraps at once after column 80 where the emulator defers
  // it: the same picture from the same bytes shows that no write relies on
  // either.
  const std::vector<std::string> local = Differences(picture, LocalAt);
  EXPECT_TRUE(local.empty()) << local.size() << " cells differ locally, first: " << local.front();
}

TEST(BoardGeometry, CellPositions) {
  struct Case {
    int n, col, row;
  };
  for (const Case& c : {Case{1, 5, 3}, Case{8, 40, 3}, Case{9, 5, 5}, Case{80, 40, 21}, Case{42, 10, 13}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(CellPosition(c.n).col, c.col);
    EXPECT_EQ(CellPosition(c.n).row, c.row);
  }
}

TEST_F(BoardScreen, WriteCellIsTwoRightAlignedCharactersAtTheCell) {
  DrawBoardScreen();
  WriteCell(1, Color::White, Color::LightGray);
  WriteCell(80, Color::LightCyan, Blinking(Color::Black));
  EXPECT_EQ(Cells(3, 5, 2), " 1");
  EXPECT_EQ(platform::CellAt(5, 3).attr, 0x7F);
  EXPECT_EQ(platform::CellAt(6, 3).attr, 0x7F);
  EXPECT_EQ(Cells(21, 40, 2), "80");
  EXPECT_EQ(platform::CellAt(41, 21).attr, 0x8B);  // blinking light cyan on black
  EXPECT_EQ(Cells(21, 38, 6), "\xB3 80 \xB3");     // the bars beside it untouched
  platform::TakeLineOutput();
  WriteCell(0, Color::White, Color::Black);
  WriteCell(81, Color::White, Color::Black);
  EXPECT_EQ(platform::TakeLineOutput(), "");
}

TEST_F(BoardScreen, MoneyFieldIsRightAlignedInTwelveColumns) {
  DrawBoardScreen();
  struct Case {
    std::int32_t money;
    std::string shown;
  };
  for (const Case& c : {Case{0, "          $0"}, Case{1234567, "  $1,234,567"}, Case{1250, "      $1,250"},
                        // too wide with commas: the whole amount without them
                        Case{2147483647, " $2147483647"}, Case{-5, "         $-5"}}) {
    SCOPED_TRACE(c.money);
    players::Player.totalMoney = c.money;
    ShowMoney();
    EXPECT_EQ(Cells(6, 50, 12), c.shown);
    for (int col = 50; col <= 61; ++col) EXPECT_EQ(platform::CellAt(col, 6).attr, 0x1F);
    EXPECT_EQ(platform::CellAt(62, 6).ch, 0xDC);  // the field's shadow beyond it kept
  }
}

TEST_F(BoardScreen, StatusFields) {
  DrawBoardScreen();
  struct Case {
    int day;
    std::string shown;
  };
  for (const Case& c : {Case{2, " 2nd"}, Case{11, "11th"}, Case{23, "23rd"}, Case{31, "31st"}, Case{1, " 1st"}}) {
    SCOPED_TRACE(c.day);
    session::SessionState.PlayDay = static_cast<std::int16_t>(c.day);
    session::SessionState.GameNumber = 7;
    ShowStatusFields();
    EXPECT_EQ(Cells(3, 74, 4), c.shown);
    EXPECT_EQ(platform::CellAt(74, 3).attr, 0x30);  // black on cyan
    EXPECT_EQ(Cells(3, 58, 2), " 7");
    EXPECT_EQ(platform::CellAt(59, 3).attr, 0x30);
    EXPECT_EQ(Cells(6, 66, 12), "     $5     ");
    EXPECT_EQ(platform::CellAt(71, 6).attr, 0x1F);
  }
  // The labels around the fields stay as they were.
  EXPECT_EQ(Cells(3, 50, 7), "Game #:");
  EXPECT_EQ(Cells(3, 64, 9), "Play Day:");
}

TEST_F(BoardScreen, ClearBoardMarksTouchesExactlyThePickedAndDrawnNumbers) {
  DrawBoardScreen();
  platform::TakeLineOutput();
  ClearBoardMarks();
  EXPECT_TRUE(platform::TakeLineOutput().empty());  // empty sets: nothing written

  for (int n = 1; n <= 80; ++n) WriteCell(n, Color::Yellow, Color::Black);
  for (int n : {1, 8, 80}) GameRound.Picks.set(n);
  for (int n : {8, 20, 33, 79}) GameRound.Drawn.set(n);
  ClearBoardMarks();
  for (int n = 1; n <= 80; ++n) {
    const bool member = n == 1 || n == 8 || n == 80 || n == 20 || n == 33 || n == 79;
    EXPECT_EQ(Attr(n), member ? kNormal : kYellow) << n;
  }
  EXPECT_EQ(GameRound.Picks.count(), 3u);  // the sets are kept
  EXPECT_EQ(GameRound.Drawn.count(), 4u);
}

TEST_F(BoardScreen, RedrawShowsPicksPromptAndFieldsOverWhateverStoodThere) {
  DrawBoardScreen();
  session::PrintAt(49, 9, Color::White, Color::Blue, "  Bummer dude!  Someone     ");
  session::PrintAt(49, 11, Color::White, Color::Blue, "    stole $1000 from you!   ");
  WriteCell(17, Color::White, Color::LightGray);
  for (int n : {3, 17, 64}) GameRound.Picks.set(n);
  GameRound.Drawn.set(5);
  session::SessionState.GameNumber = 4;
  session::SessionState.PlayDay = 22;
  players::Player.totalMoney = 1250;
  platform::TakeLineOutput();

  RedrawGameScreen();
  Terminal term(25);
  term.Feed(platform::TakeLineOutput());
  // The caller and the local screen agree on every cell of rows 1-23.
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 80; ++col) {
      const Shown remote = term.At(col, row), local = LocalAt(col, row);
      ASSERT_EQ(remote.glyph, local.glyph) << col << "," << row;
      if (remote.glyph != U' ') {
        ASSERT_EQ(remote.attr, local.attr) << col << "," << row;
      }
    }
  EXPECT_EQ(CellsIn(kPicked), (std::vector<int>{3, 17, 64}));
  EXPECT_EQ(CellsIn(kNormal).size(), 77u);  // drawn 5 back to normal too
  EXPECT_EQ(Message(9), "Please choose your spots     ");
  EXPECT_EQ(Message(11), "using the 2,4,6,8 keys       ");
  EXPECT_EQ(platform::CellAt(49, 9).attr, 0x1F);
  EXPECT_EQ(Message(13), std::string(29, ' '));
  EXPECT_EQ(Cells(3, 58, 2), " 4");
  EXPECT_EQ(Cells(3, 74, 4), "22nd");
  EXPECT_EQ(Cells(6, 50, 12), "      $1,250");
  EXPECT_EQ(Cells(6, 66, 12), "     $5     ");
}

TEST_F(BoardScreen, ClearMessagesBlanksTheSixRowsInWhiteOnBlue) {
  DrawBoardScreen();
  for (int row = 9; row <= 14; ++row) session::PrintAt(49, row, Color::Yellow, Color::Red, std::string(29, 'x'));
  ClearMessages();
  for (int row = 9; row <= 14; ++row) {
    EXPECT_EQ(Message(row), std::string(29, ' '));
    for (int col = 49; col <= 77; ++col) EXPECT_EQ(platform::CellAt(col, row).attr, 0x1F);
    EXPECT_EQ(platform::CellAt(78, row).ch, row == 9 ? 0xDC : 0xDB);  // the shadow kept
  }
}

TEST_F(BoardScreen, NothingReachesRowsTwentyFourAndTwentyFive) {
  Terminal term(25);
  session::SessionState.GameNumber = 99;
  session::SessionState.PlayDay = 31;
  players::Player.totalMoney = 2147483647;
  for (int n = 1; n <= 80; n += 3) GameRound.Picks.set(n);
  for (int n = 2; n <= 80; n += 4) GameRound.Drawn.set(n);
  DrawBoardScreen();
  RedrawGameScreen();
  ShowMoney();
  ShowStatusFields();
  ShowPicks();
  for (int n = 0; n <= 81; ++n) WriteCell(n, Color::LightCyan, Blinking(Color::Black));
  ClearBoardMarks();
  ClearMessages();
  term.Feed(platform::TakeLineOutput());
  EXPECT_EQ(term.scrolled(), 0);
  EXPECT_TRUE(term.RowBlank(24));
  EXPECT_TRUE(term.RowBlank(25));
}

}  // namespace
