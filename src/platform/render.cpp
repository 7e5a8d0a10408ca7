#include "platform/render.h"

#include <algorithm>

#include "platform/color.h"
#include "platform/cp437.h"

namespace platform {

namespace {

// Unchanged cells written again instead of a cursor move, at most.
constexpr int kMaxRewrite = 8;

void AppendParam(std::string& out, bool& first, int n) {
  if (!first) out += ';';
  first = false;
  out += std::to_string(n);
}

int Foreground(std::uint8_t attr) { return ((attr & 8) != 0 ? 90 : 30) + AnsiColorNumber(attr); }

int Background(std::uint8_t attr) { return 40 + AnsiColorNumber(attr >> 4); }

// SGR from the terminal's attribute to `attr`: only the parts that differ,
// everything after a reset when the terminal's state is unknown.
void SetAttr(TerminalPicture& t, std::uint8_t attr, std::string& out) {
  if (t.attr == attr) return;
  out += "\x1b[";
  bool first = true;
  if (t.attr < 0) {
    AppendParam(out, first, 0);
    if ((attr & 0x80) != 0) AppendParam(out, first, 5);
    AppendParam(out, first, Foreground(attr));
    AppendParam(out, first, Background(attr));
  } else {
    const int changed = t.attr ^ attr;
    if ((changed & 0x80) != 0) AppendParam(out, first, (attr & 0x80) != 0 ? 5 : 25);
    if ((changed & 0x0F) != 0) AppendParam(out, first, Foreground(attr));
    if ((changed & 0x70) != 0) AppendParam(out, first, Background(attr));
  }
  out += 'm';
  t.attr = attr;
}

void Csi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) out += std::to_string(n);
  out += final;
}

// Cursor position (CUP), with the defaults left out.
std::string Cup(int col, int row) {
  std::string s = "\x1b[";
  if (row != 1 || col != 1) s += std::to_string(row);
  if (col != 1) s += ';' + std::to_string(col);
  s += 'H';
  return s;
}

// The cheapest way from the terminal's cursor to (col, row).
void MoveTo(TerminalPicture& t, int col, int row, std::string& out) {
  if (t.col == col && t.row == row) return;
  std::string best = Cup(col, row);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (t.col > 0 && t.row > 0) {
    std::string vertical;
    if (row < t.row) Csi(vertical, t.row - row, 'A');
    if (row > t.row) Csi(vertical, row - t.row, 'B');
    std::string s;
    if (col == 1) {
      consider("\r" + vertical);
    } else {
      s = "\r" + vertical;
      Csi(s, col - 1, 'C');
      consider(s);
    }
    s = vertical;
    if (col > t.col) Csi(s, col - t.col, 'C');
    if (col < t.col) Csi(s, t.col - col, 'D');
    consider(s);
    // On the same row, the cells in between may be cheaper to write again.
    if (row == t.row && col > t.col && col - t.col <= kMaxRewrite) {
      s.clear();
      bool ok = true;
      for (int c = t.col; c < col && ok; ++c) {
        const Cell& cell = t.cells[row - 1][c - 1];
        ok = cell.attr == t.attr;
        AppendUtf8(s, cell.ch);
      }
      if (ok) consider(s);
    }
  }
  out += best;
  t.col = col;
  t.row = row;
}

}  // namespace

void RenderChanges(TerminalPicture& shown, const ScreenRecord& screen, std::string& out) {
  const bool repaint = !shown.valid;
  if (repaint) {
    shown.col = shown.row = 0;
    shown.attr = -1;
  }
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.cells[r - 1][c - 1];
      Cell& was = shown.cells[r - 1][c - 1];
      if (!repaint && was == cell) continue;
      MoveTo(shown, c, r, out);
      SetAttr(shown, cell.attr, out);
      AppendUtf8(out, cell.ch);
      was = cell;
      if (c < kScreenCols) {
        ++shown.col;
      } else {  // the wrap at the right edge is deferred, or not done at all
        shown.col = shown.row = 0;
      }
    }
  }
  MoveTo(shown, std::clamp(screen.col, 1, kScreenCols), std::clamp(screen.row, 1, kScreenRows), out);
  if (repaint || shown.cursorVisible != screen.cursorVisible) {
    out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    shown.cursorVisible = screen.cursorVisible;
  }
  shown.valid = true;
}

std::string TerminalSgr(std::uint8_t attr) {
  TerminalPicture unknown;
  std::string out;
  SetAttr(unknown, attr, out);
  return out;
}

}  // namespace platform
