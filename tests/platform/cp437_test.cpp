/*
 * Checks the CP437 helpers: the _cp literal packs each UTF-8 glyph into one CP437 byte at compile
 * time, and the string translators round-trip bytes 32 to 255, with unmappable or broken UTF-8
 * becoming '?'.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, LiteralsBecomeSingleBytesAtCompileTime) {
  constexpr auto box = "■─▀▐·"_cp;
  static_assert(box.view().size() == 5);
  EXPECT_EQ(std::string(box), "\xFE\xC4\xDF\xDE\xFA");
  EXPECT_EQ(std::string("Keno ═"_cp), "Keno \xCD");
}

TEST(Cp437, TranslatesBothWays) {
  const std::string all = [] {
    std::string s;
    for (int b = 32; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  EXPECT_EQ(platform::Utf8ToCp437(platform::Cp437ToUtf8(all)), all);
  EXPECT_EQ(platform::Cp437ToUtf8("\xC4\r\n"), "\u2500\r\n");
  // The two bytes of the cut-off sequence come back as two '?'.
  EXPECT_EQ(platform::Utf8ToCp437("a\xE2\x94"), "a??");  // cut-off sequence
  EXPECT_EQ(platform::Utf8ToCp437("\xF0\x9F\x98\x80"), "?");  // no CP437 glyph
}

}  // namespace
