// The sysop's function keys, the screen copies, and repainting the caller's
// screen from a copy of the local one.
#include "door/io/sysop.h"

#include <limits>

#include "door/io/output.h"
#include "door/io/shell.h"
#include "door/io/statusline.h"
#include "door/setup/door_session.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace door::io {

namespace {

struct SysopRecord {
  bool inChat = false;
};

SysopRecord Sysop;

const bool registered = platform::OnReset([] { Sysop = SysopRecord{}; });

// F6 and F7 have no bound of their own; the limit only must not wrap round.
void ChangeTimeLimit(int minutes) {
  const int limit = DoorSession.TimeLimit + minutes;
  constexpr int lo = std::numeric_limits<std::int16_t>::min();
  constexpr int hi = std::numeric_limits<std::int16_t>::max();
  DoorSession.TimeLimit = static_cast<std::int16_t>(limit < lo ? lo : limit > hi ? hi : limit);
  DrawStatusLine(false);
}

}  // namespace

std::uint8_t ReadLocalKey() {
  const std::uint8_t key = platform::ReadLocalByte();
  if (key != 0) return key;
  switch (platform::ReadLocalByte()) {
    case platform::scan::AltD:
      DropToDos();  // PLACEHOLDER until the shell exists: does nothing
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
      if (!InChat()) ChatMode();  // PLACEHOLDER until the chat exists: does nothing
      break;
    case platform::scan::Home:
      DoorSession.StatusHelp = DoorSession.StatusHelp == 0 ? 1 : 0;
      DrawStatusLine(true);
      break;
    default:
      break;
  }
  return 0;
}

// PLACEHOLDER: the chat comes with the serial line; F10 is ignored for now.
void ChatMode() {}

std::string SaveScreenRect(int left, int top, int right, int bottom) {
  return platform::SaveRect(left, top, right, bottom);
}

void RestoreScreenRect(int left, int top, int right, int bottom, const std::string& buffer) {
  platform::RestoreRect(left, top, right, bottom, buffer);
}

void ResendScreen(const std::string& copy) {
  std::uint8_t lastAttr = 0;
  for (int row = 1; row <= 23; ++row) {
    // The last two cells of row 23 are never written, so the screen never scrolls.
    const int lastCol = row == 23 ? 78 : 80;
    for (int col = 1; col <= lastCol; ++col) {
      const std::size_t at = static_cast<std::size_t>(((row - 1) * platform::kScreenCols + (col - 1)) * 2);
      if (at + 1 >= copy.size()) return;
      const auto ch = static_cast<char>(copy[at]);
      const auto attr = static_cast<std::uint8_t>(copy[at + 1]);
      if (DoorSession.AnsiOn == 1 && attr != lastAttr) {
        lastAttr = attr;
        SendText(AnsiColorSequence(attr));
      }
      SendText(std::string_view(&ch, 1));
    }
  }
}

bool InChat() { return Sysop.inChat; }

}  // namespace door::io
