// A real terminal emulator (libvterm) for the tests of the sysop's terminal:
// the bytes the program writes go in, the cells a sysop would see come out.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_terminal {

class EmulatedTerminal {
 public:
  EmulatedTerminal() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<EmulatedTerminal*>(user)->cursorVisible_ = val->boolean;
      return 1;
    };
    callbacks_.bell = [](void* user) {
      ++static_cast<EmulatedTerminal*>(user)->bells_;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // The cell at column col, row row (from 1).
  VTermScreenCell CellAt(int col, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  char32_t GlyphAt(int col, int row) const {
    const char32_t ch = CellAt(col, row).chars[0];
    return ch == 0 ? U' ' : ch;
  }
  // The text of a row as UTF-8-free ASCII where possible ('?' for the rest).
  std::string RowAscii(int row) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) {
      const char32_t g = GlyphAt(c, row);
      s += g < 0x80 ? static_cast<char>(g) : '?';
    }
    return s;
  }
  int CursorCol() const { return Cursor().col + 1; }
  int CursorRow() const { return Cursor().row + 1; }
  bool CursorVisible() const { return cursorVisible_; }
  int Bells() const { return bells_; }

 private:
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int bells_ = 0;
};

// The PC attribute a cell shows: foreground index 0-15, background 0-7, blink.
// Returns -1 for colours that are not the indexed ones the program uses.
inline int PcAttribute(const VTermScreenCell& cell) {
  static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI order to PC bits
  if (!VTERM_COLOR_IS_INDEXED(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
  const int fg = cell.fg.indexed.idx, bg = cell.bg.indexed.idx;
  if (fg > 15 || bg > 7) return -1;
  return (cell.attrs.blink ? 0x80 : 0) | (kPcColour[bg] << 4) | (fg & 8) | kPcColour[fg & 7];
}

}  // namespace testing_terminal
