// Turns the bytes a terminal sends for keys into BIOS key bytes. The escape
// sequences of F6, F7, F9, F10, Home and Alt+D in their xterm, VT220 and Linux
// console forms become extended keys; other complete sequences become an
// extended key with scan code 0 (ignored by the door); UTF-8 characters become
// their CP437 byte. An ESC that is not followed by more of a sequence within a
// short time is the ESC key itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kEscapeWaitMs = 100;

struct KeyDecoder {
  std::string pending;       // bytes of an unfinished sequence
  std::int64_t pendingSince = 0;
};

// Feeds bytes received at time nowMs; appends the finished key bytes to keys.
void DecodeKeys(KeyDecoder& decoder, std::string_view bytes, std::int64_t nowMs, std::string& keys);

// Milliseconds until an unfinished sequence counts as plain keys, or -1 when
// nothing is pending.
int DecoderDeadline(const KeyDecoder& decoder, std::int64_t nowMs);

// Ends an unfinished sequence whose time is up: its bytes become plain keys.
void FlushExpired(KeyDecoder& decoder, std::int64_t nowMs, std::string& keys);

}  // namespace platform
