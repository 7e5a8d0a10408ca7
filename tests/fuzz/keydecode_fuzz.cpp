// Fuzzes the key decoders, the sysop keyboard's and the caller line's. Besides
// crashes and undefined behaviour it checks that the keys come out in BIOS
// form (every 0 followed by a scan code), that the caller's line gives no
// extended key but the cursor keys and NUL, that no unfinished sequence grows
// past its bound, and that the keys do not depend on how the bytes were split
// across reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/keydecode.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckKeys(const std::string& keys, bool callerLine) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == '\0') {
      Check(i + 1 < keys.size());
      ++i;
      const auto scan = static_cast<unsigned char>(keys[i]);
      Check(!callerLine || scan == 3 || scan == 72 || scan == 75 || scan == 77 || scan == 80);
    }
}

platform::KeyDecoder NewDecoder(bool callerLine) {
  return callerLine ? platform::ForCallerLine(platform::kEscapeWaitMs) : platform::KeyDecoder{};
}

void FuzzDecoder(bool callerLine, unsigned splitSeed, std::string_view bytes) {
  platform::KeyDecoder whole = NewDecoder(callerLine);
  std::string wholeKeys;
  platform::DecodeKeys(whole, bytes, 0, wholeKeys);
  Check(whole.pending.size() <= platform::kMaxKeySequence);
  platform::FlushExpired(whole, platform::kEscapeWaitMs, wholeKeys);
  Check(platform::DecoderDeadline(whole, platform::kEscapeWaitMs) == -1);
  CheckKeys(wholeKeys, callerLine);

  // The same bytes in pieces of 1 to 8 bytes, read at the same moment.
  platform::KeyDecoder pieces = NewDecoder(callerLine);
  std::string pieceKeys;
  std::size_t at = 0;
  unsigned seed = splitSeed;
  while (at < bytes.size()) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = 1 + (seed >> 16) % 8;
    platform::DecodeKeys(pieces, bytes.substr(at, n), 0, pieceKeys);
    Check(pieces.pending.size() <= platform::kMaxKeySequence);
    at += n;
  }
  platform::FlushExpired(pieces, platform::kEscapeWaitMs, pieceKeys);
  Check(pieceKeys == wholeKeys);

  // And with time passing between the pieces, time-outs in the middle.
  platform::KeyDecoder timed = NewDecoder(callerLine);
  std::string timedKeys;
  std::int64_t now = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    platform::DecodeKeys(timed, bytes.substr(i, 1), now, timedKeys);
    const int deadline = platform::DecoderDeadline(timed, now);
    Check(deadline >= -1 && deadline <= platform::kEscapeWaitMs);
    now += (splitSeed >> (i % 8)) & 1 ? 150 : 10;
    platform::FlushExpired(timed, now, timedKeys);
  }
  platform::FlushExpired(timed, now + platform::kEscapeWaitMs, timedKeys);
  CheckKeys(timedKeys, callerLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned splitSeed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  FuzzDecoder(false, splitSeed, bytes);
  FuzzDecoder(true, splitSeed, bytes);
  return 0;
}
