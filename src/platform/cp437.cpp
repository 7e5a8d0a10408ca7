/*
 * Converts between CP437 bytes and UTF-8. One way, each byte maps through the glyph table to a
 * code point and is written as UTF-8, except a few control bytes that stay as they are. The other
 * way, UTF-8 sequences are decoded and looked up, with '?' where no byte matches or a sequence is
 * broken.
 */
#include "platform/cp437.h"

namespace platform {

const std::array<char32_t, 256> Cp437Glyphs = cp437_detail::kGlyphs;

namespace {

// Bell, backspace, tab, line feed, carriage return and escape stay control bytes, so terminal
// sequences survive.
bool PassesThrough(std::uint8_t b) { return b == 7 || b == 8 || b == 9 || b == 10 || b == 13 || b == 27; }

}  // namespace

// Handles only code points below 0x10000, at most three bytes; e.g. 0x2591 gives E2 96 91.
std::size_t EncodeUtf8(char32_t cp, std::uint8_t out[3]) {
  if (cp < 0x80) {
    out[0] = static_cast<std::uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
    out[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
  out[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
  return 3;
}

void AppendUtf8(std::string& out, std::uint8_t cp437) {
  // Byte 0 becomes a space instead of its glyph.
  if (cp437 == 0) {
    out += ' ';
    return;
  }
  std::uint8_t bytes[3];
  const std::size_t n = EncodeUtf8(Cp437Glyphs[cp437], bytes);
  out.append(reinterpret_cast<const char*>(bytes), n);
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (PassesThrough(b))
      out += c;
    else
      AppendUtf8(out, b);
  }
  return out;
}

int Cp437FromCodePoint(char32_t cp) { return cp437_detail::ByteFor(cp); }

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Lead bytes C0, C1 and F5 and up, and stray continuation bytes, get extra 0 and fall to '?'.
    const std::size_t extra = b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : 0;
    char32_t cp = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // The bounds check keeps every continuation byte inside the text; e.g. C3 A9 gives 3<<6 | 0x29
    // = 0xE9.
    bool ok = extra != 0 && i + extra < text.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {  // a stray or cut-off byte of a sequence
      out += '?';
      ++i;
      continue;
    }
    i += extra + 1;
    const int byte = Cp437FromCodePoint(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace platform
