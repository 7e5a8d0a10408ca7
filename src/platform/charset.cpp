#include "platform/charset.h"

#include "platform/cp437.h"
#include "platform/settings.h"

namespace platform {

namespace {

// The bytes the door's screen takes as controls rather than glyphs.
bool IsLineControl(std::uint8_t b) {
  switch (b) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 27:
    case 127:
      return true;
    default:
      return false;
  }
}

// The byte a caller's character stands for: a glyph from 80h up; '?' for one
// without a glyph, or whose byte would be a control.
std::uint8_t ByteForTyped(char32_t cp) {
  const int b = Cp437FromCodePoint(cp);
  return b >= 0x80 ? static_cast<std::uint8_t>(b) : static_cast<std::uint8_t>('?');
}

}  // namespace

LineCharset LineCharsetSetting() {
  const std::string value = SettingWord("QORKENO_CHARSET");
  return value == "utf8" || value == "utf-8" ? LineCharset::Utf8 : LineCharset::Cp437;
}

std::size_t EncodeUtf8ForLine(std::uint8_t byte, std::uint8_t* out) {
  if (byte < 0x80 && (byte >= 0x20 || IsLineControl(byte))) {
    out[0] = byte;
    return 1;
  }
  return EncodeUtf8(Cp437Glyphs[byte], out);
}

std::size_t DecodeUtf8FromLine(Utf8Input& state, std::uint8_t* bytes, std::size_t n) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = bytes[i];
    if (b >= 0x80 && b < 0xC0) {  // a continuation byte
      if (state.missing == 0) {
        bytes[out++] = '?';
        continue;
      }
      state.codePoint = (state.codePoint << 6) | (b & 0x3F);
      if (--state.missing > 0) continue;
      const bool valid = state.codePoint >= state.least && state.codePoint <= 0x10FFFF &&
                         (state.codePoint < 0xD800 || state.codePoint > 0xDFFF);
      bytes[out++] = valid ? ByteForTyped(state.codePoint) : static_cast<std::uint8_t>('?');
      continue;
    }
    state.missing = 0;  // anything else ends a sequence cut short
    if (b < 0x80) {
      bytes[out++] = b;
    } else if (b >= 0xC2 && b < 0xE0) {
      state = Utf8Input{static_cast<char32_t>(b & 0x1F), 1, 0x80};
    } else if (b >= 0xE0 && b < 0xF0) {
      state = Utf8Input{static_cast<char32_t>(b & 0x0F), 2, 0x800};
    } else if (b >= 0xF0 && b < 0xF5) {
      state = Utf8Input{static_cast<char32_t>(b & 0x07), 3, 0x10000};
    } else {  // C0, C1 and F5-FF start nothing
      bytes[out++] = '?';
    }
  }
  return out;
}

}  // namespace platform
