// Arbitrary bytes through the local ANSI interpreter: it must never crash,
// never move the cursor out of the door's window, and never touch the status
// rows below it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/io/ansi.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

constexpr std::uint8_t kMarkerAttr = 0x70;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::Screen;
  platform::ResetForTest();
  platform::SetWindow(1, 1, 80, 23);
  for (int row = 24; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) platform::CellAt(col, row) = platform::Cell{'S', kMarkerAttr};

  // Two texts, so that a sequence can be split between calls.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t half = size / 2;
  door::io::ShowLocal(bytes.substr(0, half));
  door::io::ShowLocal(bytes.substr(half));

  Require(Screen.left == 1 && Screen.top == 1 && Screen.right == 80 && Screen.bottom == 23);
  Require(Screen.col >= 1 && Screen.col <= 80);
  Require(Screen.row >= 1 && Screen.row <= 23);
  for (int row = 24; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      Require(platform::CellAt(col, row) == (platform::Cell{'S', kMarkerAttr}));
  return 0;
}
