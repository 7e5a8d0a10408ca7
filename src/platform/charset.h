// The character set on the caller's line. Everything the door sends and
// reads is code page 437, as the files are; a caller whose terminal speaks
// UTF-8 instead (a plain telnet or ssh client in an xterm) gets it through the
// setting QORKENO_CHARSET=utf8. Only the line is translated: files, logs and
// records stay code page 437.
//
// Going out, each byte becomes the UTF-8 form of its glyph, except the
// controls the door's own screen acts on (NUL, BEL, BS, TAB, LF, FF, CR, ESC
// and DEL), which pass as they are. An ANSI escape sequence is ESC and
// printable ASCII, so it reaches the terminal unchanged.
//
// Coming in, a UTF-8 character becomes its code page 437 byte; one code page
// 437 has no glyph for, or whose byte the door takes as a control (the glyphs
// of bytes 1-31 and 127), becomes '?'. ASCII passes as it is. A sequence cut
// short by another byte is dropped; a byte that cannot start or continue a
// sequence becomes '?'. No byte in gives more than one byte out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class LineCharset : std::uint8_t { Cp437, Utf8 };

// QORKENO_CHARSET: "utf8" or "utf-8" (any case) is UTF-8; anything else,
// unset included, is code page 437.
LineCharset LineCharsetSetting();

// Writes the UTF-8 form of one code page 437 byte to `out` (room for 3 bytes);
// returns how many bytes.
std::size_t EncodeUtf8ForLine(std::uint8_t byte, std::uint8_t* out);

// A UTF-8 character begun in one read and finished in a later one.
struct Utf8Input {
  char32_t codePoint = 0;
  std::uint8_t missing = 0;  // continuation bytes still to come
  char32_t least = 0;        // the smallest code point of this length (no overlong forms)
};

// Turns the UTF-8 bytes[0..n) into code page 437 in place; returns how many
// bytes are left (at most n).
std::size_t DecodeUtf8FromLine(Utf8Input& state, std::uint8_t* bytes, std::size_t n);

}  // namespace platform
