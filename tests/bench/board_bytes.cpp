// Bytes on the caller's line to draw the whole game screen, and the seconds
// they take at 2400 bit/s (ten bits a byte on an 8N1 line: 240 bytes a
// second); also the bytes of a complete redraw during a selection (the screen
// with its fields, the prompt and eight picks). The caller's line is the
// scripted one, so every byte the door sends is counted.
#include <cstdio>

#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "keno/board.h"
#include "keno/round.h"
#include "platform/line.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "session/state.h"

namespace {

constexpr double kBytesPerSecond = 2400.0 / 10.0;

void Report(const char* what, std::size_t bytes) {
  std::printf("%-44s %5zu bytes  %5.1f s at 2400 bit/s\n", what, bytes, static_cast<double>(bytes) / kBytesPerSecond);
}

}  // namespace

int main() {
  platform::ResetForTest();
  platform::UseScriptedLine();
  platform::SetWindow(1, 1, 80, 23);
  door::DoorSession.BaudRate = 2400;
  door::DoorSession.ComPort = 1;
  door::io::OpenPort(1);
  platform::TakeLineOutput();

  keno::DrawBoardScreen();
  Report("DrawBoardScreen (colour, clear, template)", platform::TakeLineOutput().size());
  Report("  of which the template", keno::BoardTemplate().size());

  session::SessionState.GameNumber = 3;
  session::SessionState.PlayDay = 22;
  players::Player.totalMoney = 1250;
  for (int n : {3, 12, 17, 30, 41, 55, 64, 78}) keno::GameRound.Picks.set(static_cast<std::size_t>(n));
  keno::RedrawGameScreen();
  Report("RedrawGameScreen (eight picks)", platform::TakeLineOutput().size());
  return 0;
}
