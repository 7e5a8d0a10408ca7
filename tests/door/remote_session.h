// Shared set-up of the chat and shell tests: a caller on the scripted line,
// and a screen painted through the door's output, so that the caller's
// terminal and the local screen hold the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/io/ansi.h"
#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/snapshot.h"
#include "door/io/door_session.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "testing/door_start.h"

namespace remote_test {

using platform::Blinking;
using platform::Color;

// A caller at 2400 bit/s on COM1, with ANSI as given, the door started now.
inline void StartRemoteSession(std::uint8_t ansiOn) {
  door::DoorSessionRecord& d = door::DoorSession;
  d.UserName = "JOHN SMITH";
  d.DoorTitle = "QOR Keno v1.0";
  d.BaudRate = 2400;
  d.ComPort = 1;
  d.AnsiOn = ansiOn;
  d.TimeLimit = 60;
  testing_door::StartDoorNow();
  platform::SetWindow(1, 1, 80, 23);
  platform::UseScriptedLine();
  door::io::OpenPort(1);
}

// The picture both screens hold, with where the cursor stands and the colour.
struct Picture {
  door::io::ScreenSnapshot cells;  // the whole screen
  int col = 1, row = 1;
  std::uint8_t attr = 7;
};

inline Picture TakePicture() {
  return Picture{door::io::TakeSnapshot(), platform::WindowX(), platform::WindowY(), platform::Screen.attr};
}

// A game-like screen in several colours (blinking and bright ones too), row 23
// written up to column 78, the cursor left mid-screen in light cyan on blue.
// Nothing is left over for the line: what the caller got is taken.
inline Picture PaintCallerScreen() {
  using namespace door::io;
  ClearScreen();
  SetColor(Color::Yellow, Color::Blue);
  GotoXY(1, 1);
  SendText(" QOR Keno v1.0 ");
  SetColor(Color::LightGray, Color::Black);
  GotoXY(5, 3);
  SendText("╔═════════╗ Money: $1,250"_cp);
  SetColor(Color::LightRed, Blinking(Color::Black));
  GotoXY(10, 12);
  SendText("JACKPOT");
  SetColor(Color::LightGreen, Color::Black);
  for (int row = 14; row <= 22; ++row) {
    GotoXY(1, row);
    SendText(std::string(80, static_cast<char>('a' + row - 14)));
  }
  SetColor(Color::White, Color::Red);
  GotoXY(1, 23);
  SendText(std::string(78, '-'));
  SetColor(Color::LightCyan, Color::Blue);
  GotoXY(40, 7);
  platform::TakeLineOutput();
  return TakePicture();
}

// What the caller's terminal shows after `bytes`, when it showed `before`:
// the same interpreter as the local screen, fed only what went on the line.
inline void ReplayOnto(const Picture& before, std::string_view bytes) {
  door::io::RestoreLocalScreen(before.cells);
  platform::GotoWindowXY(before.col, before.row);
  platform::Screen.attr = before.attr;
  door::io::ShowLocal(bytes);
}

// The cells ResendScreen repaints (rows 1-23, row 23 up to column 78) are as
// in `expected`; the first cell that differs, or "".
inline std::string RepaintDifference(const door::io::ScreenSnapshot& expected) {
  const door::io::ScreenSnapshot now = door::io::TakeSnapshot();
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= (row == 23 ? 78 : 80); ++col) {
      const platform::Cell &is = now.At(col, row), &want = expected.At(col, row);
      if (is != want)
        return "cell " + std::to_string(col) + "," + std::to_string(row) + " is '" + static_cast<char>(is.ch) + "'/" +
               std::to_string(is.attr) + ", expected '" + static_cast<char>(want.ch) + "'/" + std::to_string(want.attr);
    }
  return "";
}

}  // namespace remote_test
