// The caller's character set: code page 437 out as UTF-8 (the controls the
// door's screen acts on pass as they are), UTF-8 in as code page 437.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string Encode(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    std::uint8_t wire[3];
    const std::size_t n = EncodeUtf8ForLine(static_cast<std::uint8_t>(c), wire);
    out.append(reinterpret_cast<const char*>(wire), n);
  }
  return out;
}

// Decodes the pieces one after another, as separate reads.
std::string Decode(const std::vector<std::string>& pieces) {
  Utf8Input state;
  std::string out;
  for (std::string piece : pieces) {
    const std::size_t n = DecodeUtf8FromLine(state, reinterpret_cast<std::uint8_t*>(piece.data()), piece.size());
    EXPECT_LE(n, piece.size());
    out += piece.substr(0, n);
  }
  return out;
}

TEST(LineCharset, GoingOutGlyphsBecomeUtf8AndControlsPass) {
  struct Case {
    std::string cp437, utf8;
  };
  const Case cases[] = {
      {"Keno 80", "Keno 80"},
      {"\xC9\xCD\xBB", "╔═╗"},
      {"\xFE\xC4\xDF\xDE\xFA", "■─▀▐·"},
      {"\xFF", "\u00A0"},
      {"\x01\x02\x03\x0E\x10\x11\x13\x19", "☺☻♥♫►◄‼↓"},  // rare, but glyphs
      {std::string("\0\a\b\t\n\f\r\x1b\x7f", 9), std::string("\0\a\b\t\n\f\r\x1b\x7f", 9)},
      {"\x1b[0;1;37;40m\x1b[2J\x1b[12;30H\x1b[6n", "\x1b[0;1;37;40m\x1b[2J\x1b[12;30H\x1b[6n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.cp437), c.utf8) << c.utf8;
}

TEST(LineCharset, ComingInUtf8BecomesCodePage437) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string cp437;
  };
  const Case cases[] = {
      {"ASCII", {"p 12\r"}, "p 12\r"},
      {"glyphs", {"é─■\u00A0"}, "\x82\xC4\xFE\xFF"},
      {"cut across reads", {"a\xE2", "\x94", "\x80z"}, "a\xC4z"},
      {"no glyph", {"€😀"}, "??"},
      {"glyph of a control byte", {"☺♪⌂"}, "???"},  // ♪ is byte 13: it must not be Enter
      {"stray continuation", {"\x80x"}, "?x"},
      {"sequence cut short", {"\xE2\x94y", "\xC3"}, "y"},
      {"bytes that start nothing", {"\xC0\xC1\xF5\xFF"}, "????"},
      {"overlong and surrogate", {"\xE0\x81\x81\xED\xA0\x80"}, "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.pieces), c.cp437) << c.name;

  // Every glyph from 80h up comes back as its byte.
  for (int b = 0x80; b < 0x100; ++b) EXPECT_EQ(Decode({Encode(std::string(1, static_cast<char>(b)))}), std::string(1, static_cast<char>(b)));
}

TEST(LineCharset, SettingNamesUtf8OrDefaultsToCodePage437) {
  const std::pair<const char*, LineCharset> cases[] = {
      {"utf8", LineCharset::Utf8},   {"UTF-8", LineCharset::Utf8},   {"Utf8", LineCharset::Utf8},
      {"", LineCharset::Cp437},      {"cp437", LineCharset::Cp437}, {"latin1", LineCharset::Cp437},
  };
  for (const auto& [value, charset] : cases) {
    setenv("QORKENO_CHARSET", value, 1);
    EXPECT_EQ(LineCharsetSetting(), charset) << value;
  }
  unsetenv("QORKENO_CHARSET");
  EXPECT_EQ(LineCharsetSetting(), LineCharset::Cp437);
}

}  // namespace
}  // namespace platform
