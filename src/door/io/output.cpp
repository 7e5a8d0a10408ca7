// Door output: the local copy through the ANSI interpreter first, then the
// caller's copy on the line in a remote session.
#include "door/io/output.h"

#include "door/io/ansi.h"
#include "door/io/serial.h"
#include "door/io/statusline.h"
#include "door/io/door_session.h"
#include "platform/screen.h"

namespace door::io {

using platform::Color;

namespace {


}  // namespace

void SendText(std::string_view text) {
  ShowLocal(text);
  if (CallerIsRemote()) SendRemote(text);
}

void SendLine(std::string_view text) {
  SendText(text);
  // The line end goes out in 7 on 0, so that a terminal scrolling on it fills
  // the new line with black rather than the text's background.
  const std::uint8_t attr = platform::Screen.attr;
  SetColor(Color::LightGray, Color::Black);
  ShowLocal("\r\n");
  if (CallerIsRemote()) SendRemote("\r\n");
  SetColor(platform::ForegroundOf(attr), platform::BackgroundOf(attr));
}

void Beep() {
  if (CallerIsRemote())
    SendByte(7);
  else
    ShowLocal("\a");
}

void SetColor(Color fore, Color back) {
  if (DoorSession.AnsiOn == 0) return;
  SetLocalColor(fore, back);
  if (CallerIsRemote()) SendRemote(AnsiColorSequence(platform::Attribute(fore, back)));
}

Color GetForeground() { return platform::ForegroundOf(platform::Screen.attr); }

Color GetBackground() { return platform::BackgroundOf(platform::Screen.attr); }

void ClearScreen() {
  if (DoorSession.AnsiOn == 1)
    SendText("\x1b[2J");
  else
    SendText("\f");
  DrawStatusLine(false);
}

void GotoXY(int col, int row) {
  if (DoorSession.AnsiOn == 0) return;
  SendText("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

void SetLocalColor(Color fore, Color back) { ShowLocal(AnsiColorSequence(platform::Attribute(fore, back))); }

std::string AnsiColorSequence(std::uint8_t attribute) {
  std::string seq = "\x1b[0";
  if (attribute & 0x80) seq += ";5";
  if (attribute & 0x08) seq += ";1";
  seq += ";3" + std::to_string(platform::AnsiColorNumber(attribute));
  seq += ";4" + std::to_string(platform::AnsiColorNumber(attribute >> 4));
  seq += 'm';
  return seq;
}

void SendRemote(std::string_view text) {
  for (char c : text) SendByte(static_cast<std::uint8_t>(c));
}

// The serial driver keeps the flow control (CTS, XOFF, the time budget),
// since it alone sees the caller's XON and XOFF.
void SendByte(std::uint8_t b) { TransmitByte(b); }

}  // namespace door::io
