// The status line: drawn straight into rows 24-25 of the local screen in
// black on light grey. The door's cursor, colour and window are not touched,
// and nothing here can wrap or scroll: a text too long for its row is cut at
// column 80.
#include "door/io/statusline.h"

#include <string>
#include <string_view>

#include "door/io/keys.h"
#include "door/io/door_session.h"
#include "platform/color.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace door::io {

namespace {

constexpr std::uint8_t kStatusAttr = platform::Attribute(platform::Color::Black, platform::Color::LightGray);
constexpr int kFirstRow = 24;
constexpr int kLastRow = 25;

struct StatusLineRecord {
  int cursorShape = -1;  // cursor visibility found at the first drawing; -1 not read yet
};

StatusLineRecord StatusLine;

const bool registered = platform::OnReset([] { StatusLine = StatusLineRecord{}; });

// Writes text from (col, row) of the whole screen, cut to columns 1-80.
void Put(int col, int row, std::string_view text) {
  for (char c : text) {
    if (col >= 1 && col <= platform::kScreenCols)
      platform::CellAt(col, row) = platform::Cell{static_cast<std::uint8_t>(c), kStatusAttr};
    ++col;
  }
}

// A number right-aligned in three characters; wider numbers take more room.
std::string Right3(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  return s;
}

int CentredAt(int centre, std::string_view text) { return centre - static_cast<int>(text.size()) / 2; }

void DrawCallerData() {
  const DoorSessionRecord& s = DoorSession;
  Put(2, 24, s.UserName + " ");
  Put(CentredAt(40, s.DoorTitle), 24, s.DoorTitle);
  Put(66, 24, "Time On  : " + Right3(MinutesOn()));
  Put(2, 25, "Security Level: " + std::to_string(s.SecurityLevel));
  Put(33, 25, "[HOME] For Help");
  const std::string line = CallerIsRemote() ? '(' + std::to_string(s.BaudRate) + ')' : "(LOCAL)";
  Put(CentredAt(55, line), 25, line);
  Put(66, 25, "Time Left :" + Right3(MinutesLeft()));
}

void DrawKeyList() {
  Put(2, 24, "[F6] Take 5 Minutes");
  Put(30, 24, "[ALT]+[D] Drop To DOS");
  Put(65, 24, "[F9] Quit Door");
  Put(2, 25, "[F7] Give 5 Minutes");
  Put(30, 25, "[F10] Chat Mode");
}

void SaveShape() {
  if (StatusLine.cursorShape == -1) StatusLine.cursorShape = platform::Screen.cursorVisible ? 1 : 0;
}

}  // namespace

void DrawStatusLine(bool clear) {
  if (DoorSession.StatusLineOn == 0) return;
  HideCursor();
  if (clear)
    for (int row = kFirstRow; row <= kLastRow; ++row)
      for (int col = 1; col <= platform::kScreenCols; ++col)
        platform::CellAt(col, row) = platform::Cell{' ', kStatusAttr};
  if (DoorSession.StatusHelp == 0)
    DrawCallerData();
  else
    DrawKeyList();
  ShowCursor();
}

void HideCursor() {
  SaveShape();
  platform::Screen.cursorVisible = false;
}

void ShowCursor() {
  SaveShape();
  platform::Screen.cursorVisible = StatusLine.cursorShape == 1;
}

}  // namespace door::io
