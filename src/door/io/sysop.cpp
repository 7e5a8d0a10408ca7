// The sysop's function keys, carried out whenever a key is read from the
// local keyboard: F6 and F7 take and give five minutes, F9 ends the door, F10
// chats, Home switches the status line's help, Alt+D drops to the shell.
//
// Only the sysop's keyboard gives sysop commands: ReadLocalKey reads nothing
// but the local keyboard.
#include "door/io/sysop.h"

#include <cstdint>
#include <limits>

#include "door/io/chat.h"
#include "door/io/door_session.h"
#include "door/io/shell.h"
#include "door/io/statusline.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace door::io {

namespace {

// F6 and F7 have no bound of their own; the limit only must not wrap round.
void ChangeTimeLimit(int minutes) {
  const int limit = DoorSession.TimeLimit + minutes;
  constexpr int lo = std::numeric_limits<std::int16_t>::min();
  constexpr int hi = std::numeric_limits<std::int16_t>::max();
  DoorSession.TimeLimit = static_cast<std::int16_t>(limit < lo ? lo : limit > hi ? hi : limit);
  DrawStatusLine(false);
}

}  // namespace

Key ReadLocalKey() {
  const std::uint8_t key = platform::ReadLocalByte();
  if (key != 0) return Key{key, CursorKey::None};
  const std::uint8_t scan = platform::ReadLocalByte();
  const CursorKey cursor = CursorKeyOf(scan);
  if (cursor != CursorKey::None) return Key{0, cursor};
  switch (scan) {
    case platform::scan::AltD:
      DropToDos();
      break;
    case platform::scan::F6:
      ChangeTimeLimit(-5);
      break;
    case platform::scan::F7:
      ChangeTimeLimit(5);
      break;
    case platform::scan::F9:
      platform::EndProgram(0);
    case platform::scan::F10:
      if (!InChat()) ChatMode();
      break;
    case platform::scan::Home:
      DoorSession.StatusHelp = DoorSession.StatusHelp == 0 ? 1 : 0;
      DrawStatusLine(true);
      break;
    default:
      break;
  }
  return Key{};
}

}  // namespace door::io
