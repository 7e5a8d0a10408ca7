// Line input with backspace editing; every key comes through ReadKey, so the
// guards and the sysop keys stay active while a line is typed.
#include "door/io/lineinput.h"

#include "door/io/keys.h"
#include "door/io/output.h"

namespace door::io {

namespace {
constexpr std::size_t kMaxLine = 255;
}

std::string ReadLine() {
  std::string line;
  for (;;) {
    const Key read = ReadKey();
    if (read.cursor != CursorKey::None) continue;  // a cursor key types nothing
    const std::uint8_t key = read.ch;
    if (key == 8) {
      if (line.empty()) continue;
      line.pop_back();
      SendText("\b");
    } else if (key == 13) {
      SendLine("");
      return line;
    } else {
      // A key past the 255th is echoed but not kept.
      const char c = static_cast<char>(key);
      if (line.size() < kMaxLine) line += c;
      SendText(std::string_view(&c, 1));
    }
  }
}

}  // namespace door::io
