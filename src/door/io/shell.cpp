// The sysop's shell (Alt+D). The caller stays on line and is told; the line
// is not touched meanwhile, so what the caller sends waits in the device and
// is read afterwards. The caller's screen is repainted from the copy of the
// local screen taken before.
#include "door/io/shell.h"

#include <string>

#include "door/io/output.h"
#include "door/io/snapshot.h"
#include "platform/color.h"
#include "platform/command.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace door::io {

using platform::Color;

void DropToDos() {
  // The shell runs on the sysop's terminal; without one there is nowhere to run it.
  if (!platform::HasSysopTerminal()) return;

  const ScreenSnapshot before = TakeSnapshot();

  SetColor(Color::Yellow, Color::Black);
  SendLine("");
  SendLine("Your sysop has dropped to DOS.....");

  const std::string directory = platform::CurrentDirectory();

  // The sysop's screen only: the caller keeps the notice.
  platform::Screen.attr = platform::Attribute(Color::LightGray, Color::Black);
  platform::ClearWindow();
  platform::ConsoleWrite("Type EXIT to return to the door.....\r\n");

  platform::RunCommandInterpreter();

  platform::ChangeDirectory(directory);

  RestoreLocalScreen(before);
  Repaint(before);
}

}  // namespace door::io
