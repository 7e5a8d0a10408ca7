// Fuzzes the telnet input filter of a socket line, followed by the UTF-8
// decoder of a UTF-8 caller. Besides crashes and undefined behaviour it
// checks that no read gives more bytes than it brought, that the answers are
// whole three-byte option commands, and that neither the data nor the
// answers depend on how the bytes were split across reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/telnet.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Result {
  std::string telnetData;
  std::string cp437;
  std::string replies;
};

// The bytes in pieces of 1 to 16 bytes (seed 0: one piece), as the line reads them.
Result Filter(const std::uint8_t* data, std::size_t size, unsigned seed) {
  platform::TelnetState state;
  platform::TelnetOpening(state);
  platform::Utf8Input utf8;
  Result r;
  std::size_t at = 0;
  while (at < size) {
    std::size_t n = size - at;
    if (seed != 0) {
      seed = seed * 1103515245u + 12345u;
      n = std::min<std::size_t>(n, 1 + (seed >> 16) % 16);
    }
    std::vector<std::uint8_t> piece(data + at, data + at + n);
    const std::size_t kept = platform::TelnetReceive(state, piece.data(), n, r.replies);
    Check(kept <= n);
    r.telnetData.append(reinterpret_cast<const char*>(piece.data()), kept);
    const std::size_t decoded = platform::DecodeUtf8FromLine(utf8, piece.data(), kept);
    Check(decoded <= kept);
    r.cp437.append(reinterpret_cast<const char*>(piece.data()), decoded);
    at += n;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned seed = data[0] | 1u;
  const Result whole = Filter(data + 1, size - 1, 0);
  Check(whole.replies.size() % 3 == 0);
  for (std::size_t i = 0; i < whole.replies.size(); i += 3) {
    Check(static_cast<std::uint8_t>(whole.replies[i]) == platform::telnet::kIac);
    Check(static_cast<std::uint8_t>(whole.replies[i + 1]) >= platform::telnet::kWill);
  }
  const Result pieces = Filter(data + 1, size - 1, seed);
  Check(pieces.telnetData == whole.telnetData);
  Check(pieces.cp437 == whole.cp437);
  Check(pieces.replies == whole.replies);
  return 0;
}
