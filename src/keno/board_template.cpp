// The fixed part of the game screen and the bytes that paint it.
//
// The picture is kept here as it looks: 23 rows of 80 glyphs, each with a row
// of colour letters. The bytes are worked out from it once, by a small painter
// that callers on slow modems are glad of (about 3,700 bytes, where painting
// row by row with the shortest colour changes takes about 5,400): it paints
// the picture a colour or two at a time (the passes of kPlan), so the colours
// that alternate cell by cell on the board cost one SGR sequence a pass
// instead of one a cell. Between the cells of a pass it skips with a cursor
// move or writes over cells that a later pass paints anyway, whichever is
// shorter, and it takes the shortest colour change and cursor move each time.
//
// Only what every ANSI-BBS terminal and the local interpreter agree on is
// used: CUP, CUU/CUD/CUF/CUB with a count, CR, LF (only from column 1, so a
// terminal that adds a CR to it lands in the same place), and SGR with 0, 1,
// 30-37 and 40-47; no background-colour erase. Blank cells that the clear left
// black are skipped. Column 80 is written only as the last cell of a run and
// followed by a CUP, because terminals differ in where the cursor stands after
// it (deferred or immediate wrap); row 23 never reaches column 80, so nothing
// scrolls, not even on a 24-row terminal. The colour in use afterwards is the
// last pass's; the local screen and the caller's terminal agree on it, and
// callers set their own colour before they write.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "keno/board.h"
#include "platform/color.h"
#include "platform/cp437.h"

namespace keno {

namespace {

constexpr int kRows = 23;
constexpr int kCols = 80;

// Colour letters of the picture (PC colours, foreground on background). A
// blank cell shows only its background, so a blank takes any foreground.
struct CellColour {
  int fore;  // 0-15, or kBlank
  int back;  // 0-7
};

constexpr int kBlank = -1;
constexpr int Pc(platform::Color color) { return static_cast<int>(color); }
using platform::Color;

constexpr CellColour ColourOf(char letter) {
  switch (letter) {
    case 'F': return {Pc(Color::LightCyan), Pc(Color::Cyan)};  // frames, panel labels
    case 'K': return {Pc(Color::Black), Pc(Color::Cyan)};      // the panel's dark edge and shadows
    case 'c': return {Pc(Color::Cyan), Pc(Color::Black)};      // the panel's left shade
    case 'r': return {Pc(Color::Red), Pc(Color::Black)};       // grid dots, logo frame
    case 'g': return {Pc(Color::DarkGray), Pc(Color::Black)};  // grid lines, the maker's notice
    case 'b': return {Pc(Color::LightBlue), Pc(Color::Black)}; // board numbers, logo letters
    case 'y': return {Pc(Color::Yellow), Pc(Color::Cyan)};     // key legend
    case 'w': return {Pc(Color::White), Pc(Color::Cyan)};      // the keys in the legend
    case '~': return {kBlank, Pc(Color::Cyan)};                // cyan blank
    case '=': return {kBlank, Pc(Color::Blue)};                // blue blank: money, cost and message fields
    default: return {kBlank, Pc(Color::Black)};               // black blank
  }
}

struct PictureRow {
  std::string_view glyphs;  // 80 CP437 bytes
  std::string_view colours;  // 80 colour letters
};

// clang-format off
constexpr auto kRow1  = "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█   ┌──────Q─O─R────K─e─n─o──────┐  "_cp;
constexpr auto kRow2  = "█▐·────·────·────·────·────·────·────·────·▌█ ▐┌──────────────────────────────┐▐"_cp;
constexpr auto kRow3  = "█▐│  1 │  2 │  3 │  4 │  5 │  6 │  7 │  8 │▌█ ▐│ Game #:       Play Day:      │▐"_cp;
constexpr auto kGrid  = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│                              │▐"_cp;
constexpr auto kRow5  = "█▐│  9 │ 10 │ 11 │ 12 │ 13 │ 14 │ 15 │ 16 │▌█ ▐│    Money       Cost per Game │▐"_cp;
constexpr auto kRow6  = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│             ▄               ▄│▐"_cp;
constexpr auto kRow7  = "█▐│ 17 │ 18 │ 19 │ 20 │ 21 │ 22 │ 23 │ 24 │▌█ ▐│ ▀▀▀▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀▀▀▀│▐"_cp;
constexpr auto kRow8  = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│           Messages           │▐"_cp;
constexpr auto kRow9  = "█▐│ 25 │ 26 │ 27 │ 28 │ 29 │ 30 │ 31 │ 32 │▌█ ▐│                             ▄│▐"_cp;
constexpr auto kRow10 = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│                             █│▐"_cp;
constexpr auto kRow11 = "█▐│ 33 │ 34 │ 35 │ 36 │ 37 │ 38 │ 39 │ 40 │▌█ ▐│                             █│▐"_cp;
constexpr auto kRow13 = "█▐│ 41 │ 42 │ 43 │ 44 │ 45 │ 46 │ 47 │ 48 │▌█ ▐│                             █│▐"_cp;
constexpr auto kRow15 = "█▐│ 49 │ 50 │ 51 │ 52 │ 53 │ 54 │ 55 │ 56 │▌█ ▐│ ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀│▐"_cp;
constexpr auto kRow16 = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│          [8]=Up              │▐"_cp;
constexpr auto kRow17 = "█▐│ 57 │ 58 │ 59 │ 60 │ 61 │ 62 │ 63 │ 64 │▌█ ▐│    [4]=Left  [6]=Right       │▐"_cp;
constexpr auto kRow18 = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│          [2]=Down            │▐"_cp;
constexpr auto kRow19 = "█▐│ 65 │ 66 │ 67 │ 68 │ 69 │ 70 │ 71 │ 72 │▌█ ▐│[Q]uit         [I]nstructions │▐"_cp;
constexpr auto kRow20 = "█▐·────·────·────·────·────·────·────·────·▌█ ▐│[H]igh Scores  [R]edraw Screen│▐"_cp;
constexpr auto kRow21 = "█▐│ 73 │ 74 │ 75 │ 76 │ 77 │ 78 │ 79 │ 80 │▌█ ▐│[C]omputer pick numbers       │▐"_cp;
constexpr auto kRow22 = "█▐·────·────·────·────·────·────·────·────·▌█ ▐└──────────────────────────────┘▐"_cp;
constexpr auto kRow23 = "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀   └─(C)1994─QOR─Software───────┘  "_cp;

constexpr std::string_view kGridColours =
    "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~KK";

const std::array<PictureRow, kRows> kPicture = {{
    {kRow1,  "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF   rrrrrrrbrbrbrrrrbrbrbrbrrrrrrr  "},
    {kRow2,  "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFKK"},
    {kRow3,  "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF~FFFFFFF~~~~~~~FFFFFFFFF~~~~~~KK"},
    {kGrid,  kGridColours},
    {kRow5,  "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF~~~~FFFFF~~~~~~~FFFFFFFFFFFFF~KK"},
    {kRow6,  "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF=============K~~~============KKK"},
    {kRow7,  "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF~KKKKKKKKKKKKK~~~~KKKKKKKKKKKKKK"},
    {kRow8,  "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF~~~~~~~~~~~FFFFFFFF~~~~~~~~~~~KK"},
    {kRow9,  "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF=============================KKK"},
    {kRow10, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF=============================KKK"},
    {kRow11, "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF=============================KKK"},
    {kRow10, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF=============================KKK"},
    {kRow13, "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF=============================KKK"},
    {kRow10, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF=============================KKK"},
    {kRow15, "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK"},
    {kRow16, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF~~~~~~~~~~ywyyyy~~~~~~~~~~~~~~KK"},
    {kRow17, "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cF~~~~ywyyyyyy~~ywyyyyyyy~~~~~~~KK"},
    {kRow18, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cF~~~~~~~~~~ywyyyyyy~~~~~~~~~~~~KK"},
    {kRow19, "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cFywyyyy~~~~~~~~~ywyyyyyyyyyyyy~KK"},
    {kRow20, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cFywyyyy~yyyyyy~~ywyyyyyy~yyyyyyKK"},
    {kRow21, "FFg bb g bb g bb g bb g bb g bb g bb g bb gFF cFywyyyyyyyy~yyyy~yyyyyyy~~~~~~~KK"},
    {kRow22, "FFrggggrggggrggggrggggrggggrggggrggggrggggrFF cFKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK"},
    {kRow23, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF   rrgggggggrgggrggggggggrrrrrrrr  "},
}};
// clang-format on

// What one cell of the picture shows.
struct Spec {
  std::uint8_t ch;
  int fore;  // -1: a blank, any foreground
  int back;
};

Spec SpecAt(int col, int row) {
  const PictureRow& r = kPicture[static_cast<std::size_t>(row - 1)];
  const auto ch = static_cast<std::uint8_t>(r.glyphs[static_cast<std::size_t>(col - 1)]);
  const CellColour colour = ColourOf(r.colours[static_cast<std::size_t>(col - 1)]);
  return {ch, ch == ' ' ? -1 : colour.fore, colour.back};
}

// One pass of the painter: one or two pens that paint, row by row from the
// top and each row from the left, every cell not yet painted that one of them
// shows. The pen in use paints a cell when it can, else the first pen that
// can. A pen with foreground -1 paints blanks only.
struct Pen {
  int fore, back;
};

struct Pass {
  Pen pens[2];
  int count;
};

// The order of the passes decides how many bytes the screen costs: this is
// the cheapest of the orders tried (tests/bench/board_bytes prints the count).
// Colours that alternate cell by cell on the board (dots and lines, bars and
// numbers) get passes of their own; the legend's yellow rides along with the
// light cyan, where one colour change per row is cheaper than the moves of a
// pass.
constexpr Pass kPlan[] = {
    {{{9, 0}}, 1},            // numbers, logo letters
    {{{8, 0}}, 1},            // grid lines, bars, the notice's words
    {{{4, 0}}, 1},            // grid dots, the logo's and notice's frames
    {{{3, 0}}, 1},            // the panel's left shade
    {{{-1, 1}}, 1},           // money, cost and message fields
    {{{11, 3}, {14, 3}}, 2},  // frames, box, labels, cyan blanks, legend
    {{{15, 3}}, 1},           // the legend's keys
    {{{0, 3}}, 1},            // the panel's right shade and the shadows
};

bool Fits(const Spec& s, int fore, int back) {
  return s.back == back && (s.fore == -1 || s.fore == fore);
}

// ANSI's colour digit of a PC colour's low three bits.
char AnsiDigit(int pc) { return static_cast<char>('0' + platform::AnsiColorNumber(pc)); }

std::string Csi(int n, char final) {
  if (n == 1) return std::string("\x1b[") + final;
  return "\x1b[" + std::to_string(n) + final;
}

// The painter's view of the terminal.
struct Painter {
  std::string out;
  bool posKnown = false;  // unknown at the start and after writing column 80
  int col = 1, row = 1;
  bool penKnown = false;  // the colour is set absolutely the first time
  bool bold = false;
  int fore = 7, back = 0;  // low three bits of the foreground, background
  bool done[kRows + 1][kCols + 1] = {};

  void MoveTo(int c, int r) {
    out += BestMove(c, r);
    posKnown = true;
    col = c;
    row = r;
  }

  std::size_t MoveCost(int c, int r) const { return BestMove(c, r).size(); }

  // The shortest bytes that take the cursor to column c, row r.
  std::string BestMove(int c, int r) const {
    if (posKnown && c == col && r == row) return "";
    std::string best = "\x1b[" + std::to_string(r) + (c > 1 ? ';' + std::to_string(c) : "") + "H";
    if (r == 1 && c == 1) best = "\x1b[H";
    if (posKnown) {
      auto horizontal = [](int from, int to) {
        return to > from ? Csi(to - from, 'C') : to < from ? Csi(from - to, 'D') : "";
      };
      auto vertical = [](int from, int to) {
        return to > from ? Csi(to - from, 'B') : to < from ? Csi(from - to, 'A') : "";
      };
      const std::string direct = vertical(row, r) + horizontal(col, c);
      if (direct.size() < best.size()) best = direct;
      // From column 1 a line feed is safe whether or not the terminal adds a
      // carriage return to it.
      std::string down = vertical(row, r);
      if (r > row && static_cast<std::size_t>(r - row) < down.size()) down.assign(static_cast<std::size_t>(r - row), '\n');
      const std::string viaReturn = "\r" + down + horizontal(1, c);
      if (viaReturn.size() < best.size()) best = viaReturn;
    }
    return best;
  }

  void SetPen(int f, int b) {
    auto join = [](std::initializer_list<std::string> parts) {
      std::string params;
      for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!params.empty()) params += ';';
        params += p;
      }
      return params;
    };
    const bool wantBold = f >= 8;
    const std::string fg = f >= 0 ? std::string("3") + AnsiDigit(f) : "";
    // From a reset: light grey on black, neither bold nor blinking.
    const std::string reset = join({"0", wantBold ? "1" : "", (f >= 0 && (f & 7) != 7) ? fg : "",
                                     b != 0 ? std::string("4") + AnsiDigit(b) : ""});
    std::string params = reset;
    bool viaReset = true;
    if (penKnown && !(bold && f >= 0 && !wantBold)) {
      const std::string change = join({wantBold && !bold ? "1" : "", (f >= 0 && (f & 7) != fore) ? fg : "",
                                       b != back ? std::string("4") + AnsiDigit(b) : ""});
      if (change.empty()) return;
      if (change.size() <= reset.size()) {
        params = change;
        viaReset = false;
      }
    }
    out += "\x1b[" + params + "m";
    if (viaReset) {
      bold = false;
      fore = 7;
    }
    bold = bold || wantBold;
    if (f >= 0) fore = f & 7;
    back = b;
    penKnown = true;
  }

  // True when a cell written now in the colour in use comes out right.
  bool Shows(const Spec& s) const {
    if (!penKnown || s.back != back) return false;
    return s.fore == -1 || ((s.fore >= 8) == bold && (s.fore & 7) == fore);
  }

  void Put(std::uint8_t ch) {
    out += static_cast<char>(ch);
    if (col == kCols)
      posKnown = false;  // deferred or immediate wrap: only a CUP is sure now
    else
      ++col;
  }
};

bool Fits(const Spec& s, const Pass& p) {
  for (int k = 0; k < p.count; ++k)
    if (Fits(s, p.pens[k].fore, p.pens[k].back)) return true;
  return false;
}

// True when some pass after `pass` paints the cell, so it may be written
// over now.
bool PaintedLater(std::size_t pass, int col, int row) {
  const Spec s = SpecAt(col, row);
  for (std::size_t i = pass + 1; i < std::size(kPlan); ++i)
    if (Fits(s, kPlan[i])) return true;
  return false;
}

std::string PaintTemplate() {
  Painter painter;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Spec s = SpecAt(c, r);
      painter.done[r][c] = s.fore == -1 && s.back == 0;  // black blanks are left by the clear
    }
  for (std::size_t i = 0; i < std::size(kPlan); ++i) {
    const Pass& p = kPlan[i];
    for (int r = 1; r <= kRows; ++r) {
      auto target = [&](int c) { return !painter.done[r][c] && Fits(SpecAt(c, r), p); };
      // A cell that may be written over in the pen in use: it comes out
      // right in that pen, or a later pass paints it.
      auto fillable = [&](int c) {
        return painter.done[r][c] ? painter.Shows(SpecAt(c, r)) : PaintedLater(i, c, r);
      };
      int c = 1;
      while (c <= kCols && !target(c)) ++c;
      bool firstOfRow = true;
      while (c <= kCols) {
        const Spec s = SpecAt(c, r);
        if (!painter.Shows(s)) {
          int k = 0;
          while (!Fits(s, p.pens[k].fore, p.pens[k].back)) ++k;
          painter.SetPen(p.pens[k].fore, p.pens[k].back);
        }
        if (firstOfRow) {
          // Coming from another row, starting a few cells early and writing
          // over them may be shorter than the move to the cell itself.
          int from = c;
          std::size_t best = painter.MoveCost(c, r);
          for (int lead = c - 1; lead >= 1 && fillable(lead); --lead) {
            const std::size_t cost = painter.MoveCost(lead, r) + static_cast<std::size_t>(c - lead);
            if (cost < best) {
              best = cost;
              from = lead;
            }
          }
          painter.MoveTo(from, r);
          for (int g = from; g < c; ++g) painter.Put(SpecAt(g, r).ch);
          firstOfRow = false;
        }
        painter.MoveTo(c, r);
        painter.Put(s.ch);
        painter.done[r][c] = true;
        int next = c + 1;
        while (next <= kCols && !target(next)) ++next;
        if (next > kCols) break;
        // Write over the gap when that is shorter than skipping it and every
        // cell of it either comes out right in the pen in use or is painted
        // by a later pass.
        const int gap = next - c - 1;
        bool fill = gap > 0 && static_cast<std::size_t>(gap) <= Csi(gap, 'C').size();
        for (int g = c + 1; fill && g < next; ++g) fill = fillable(g);
        if (fill)
          for (int g = c + 1; g < next; ++g) painter.Put(SpecAt(g, r).ch);
        c = next;
      }
    }
  }
  // The last cell written may be in column 80: put the cursor somewhere
  // every terminal agrees on before anything else is written.
  if (!painter.posKnown) painter.MoveTo(1, 1);
  return painter.out;
}

}  // namespace

const std::string& BoardTemplate() {
  static const std::string bytes = PaintTemplate();
  return bytes;
}

}  // namespace keno
