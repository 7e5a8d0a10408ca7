// Door shutdown, the last exit procedure of every run: the caller's colours
// reset, the line released without hanging up, the status rows blanked.
#include "door/io/shutdown.h"

#include "door/io/output.h"
#include "door/io/serial.h"
#include "platform/color.h"
#include "platform/screen.h"

namespace door::io {

using platform::Color;

void DoorExit() {
  SetColor(Color::LightGray, Color::Black);
  ClosePort();
  // The status line disappears; the cursor is left at column 1 of row 24.
  platform::Screen.attr = platform::Attribute(Color::LightGray, Color::Black);
  platform::SetWindow(1, 24, 80, 25);
  platform::ClearWindow();
}

}  // namespace door::io
