/*
 * Table tests for the text helpers: fitting text into fixed-width fields, case changes, trimming,
 * word counting and slicing, number conversion both ways, and repeated or bounded strings. A
 * failing row prints its input through the stream after EXPECT_EQ.
 */
#include "support/text.h"

#include <gtest/gtest.h>

namespace {

using namespace support;

TEST(Text, FitsTextsIntoFields) {
  const struct {
    // fit points at FitLeft, FitRight or FitCenter, so one loop drives all three; widths 0 and -5
    // both give an empty string.
    std::string (*fit)(std::string_view, int, char);
    const char* s;
    int width;
    char fill;
    const char* result;
  } cases[] = {
      {FitCenter, "abc", 8, ' ', "  abc   "},    // an odd leftover goes right
      {FitCenter, "abcdefgh", 4, ' ', "cdef"},   // the middle of a longer text
      {FitCenter, "abcdefghi", 4, ' ', "cdef"},
      {FitRight, "7", 2, '0', "07"},
      {FitRight, "1994", 2, '0', "19"},          // cut at the end, not the start
      {FitLeft, "ab", 4, '.', "ab.."},
      {FitLeft, "abcdef", 3, '.', "abc"},
      {FitLeft, "abc", 0, ' ', ""},
      {FitCenter, "abc", -5, ' ', ""},
      {FitRight, "", 3, '-', "---"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fit(c.s, c.width, c.fill), c.result) << c.s << " in " << c.width;
  // The field is capped: a width of 300 yields 255 bytes.
  EXPECT_EQ(FitLeft("x", 300, ' ').size(), 255u);
}

TEST(Text, ChangesCase) {
  // Bytes above 0x7F come back unchanged in both directions.
  EXPECT_EQ(UpperCased("John o'Brien \x84z"), "JOHN O'BRIEN \x84Z");
  EXPECT_EQ(LowerCased("JOHN \x8E"), "john \x8E");
  const struct {
    const char* s;
    const char* result;
  } cases[] = {
      {"JOHN SMITH", "John Smith"}, {"o'brien", "O'brien"}, {"1st street", "1St Street"},
      {"  mary   ann", "  Mary   Ann"}, {"", ""},
  };
  // Each space-separated word gets its first letter raised and the rest lowered, so the s of 1st
  // becomes S and the letter after an apostrophe stays low; runs of spaces are kept.
  for (const auto& c : cases) EXPECT_EQ(CapitalizeWords(c.s), c.result) << c.s;
}

TEST(Text, TrimsCharacters) {
  const struct {
    Trim where;
    char ch;
    const char* s;
    const char* result;
  } cases[] = {
      {Trim::Both, ' ', "   ", ""},        {Trim::Both, ' ', "  yes ", "yes"}, {Trim::Leading, '0', "007", "7"},
      {Trim::Trailing, ' ', " a  ", " a"}, {Trim::Every, '-', "1-2-3", "123"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimChar(c.where, c.ch, c.s), c.result) << "'" << c.s << "'";
  // Positions are 1-based: the last backslash in C:\BBS\BULL.TXT is the 7th character, and 0 means
  // there is none.
  EXPECT_EQ(LastIndexOf('\\', "C:\\BBS\\BULL.TXT"), 7);
  EXPECT_EQ(LastIndexOf('\\', "BULL.TXT"), 0);
  EXPECT_EQ(LastIndexOf('\\', ""), 0);
}

TEST(Text, CountsAndTakesWords) {
  EXPECT_EQ(CountWords("  a  b"), 2);
  EXPECT_EQ(CountWords("   "), 0);
  EXPECT_EQ(CountWords(""), 0);
  EXPECT_EQ(CountWords("tab\tis a letter"), 3);
  // Counting words from the given 1-based position, the second word of John Smith begins at 6;
  // there is no third word, and position 11 is past the end, so both of those give 0.
  EXPECT_EQ(WordStart(1, 2, "John Smith"), 6);
  EXPECT_EQ(WordStart(3, 1, "John Smith"), 3);  // inside a word: the rest of it
  EXPECT_EQ(WordStart(1, 3, "John Smith"), 0);
  EXPECT_EQ(WordStart(11, 1, "John Smith"), 0);
  EXPECT_EQ(WordStart(0, 1, " x"), 2);
  const struct {
    int first, count;
    const char* s;
    const char* result;
  } cases[] = {
      {2, 1, "John Smith", "Smith"},
      {2, 1, "Cher", ""},
      {2, 1, " Mary  Ann  Lee", "Ann"},
      {1, 2, " Mary  Ann  Lee ", "Mary  Ann"},
      {2, 9, "a b  c  ", "b  c"},
      {1, 0, "a b", ""},
      {0, 1, "a b", ""},
      {1, 1, "", ""},
  };
  // TakeWords keeps the spacing inside the taken words but none around them, and takes what is
  // there when fewer words remain.
  for (const auto& c : cases) EXPECT_EQ(TakeWords(c.first, c.count, c.s), c.result) << c.s;
}

TEST(Text, NumbersToAndFromText) {
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(LongToText(10000), "10000");
  const struct {
    const char* s;
    int value;
  } cases[] = {
      {" 12", 12},     {"12 ", 0},     {"$1F", 31},       {"$1f", 31},       {"abc", 0},
      {"", 0},         {"-", 0},       {"+", 0},          {"$", 0},          {"-7", -7},
      {"+8", 8},       {"40000", -25536}, {"70000", 4464}, {"2147483647", -1}, {"2147483648", 0},
      {"-2147483648", 0}, {"$FFFFFFFF", -1}, {"$100000000", 0}, {"1 2", 0}, {"\t5", 0},
      {"-$10", -16},   {"00000000000000000099", 99},
  };
  // The result wraps to 16 bits: 40000 - 65536 = -25536 and 70000 - 65536 = 4464. Leading spaces
  // are skipped but a tab is not, and a trailing space gives 0.
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.s), c.value) << "'" << c.s << "'";
}

TEST(Text, RepeatsAndBounds) {
  EXPECT_EQ(RepeatChar(0, '-'), "");
  EXPECT_EQ(RepeatChar(-1, '-'), "");
  EXPECT_EQ(RepeatChar(3, '\xC4'), "\xC4\xC4\xC4");
  EXPECT_EQ(RepeatChar(80, '-').size(), 80u);
  EXPECT_EQ(RepeatChar(81, '-'), "-");
  EXPECT_EQ(Bounded(std::string(300, 'x')).size(), 255u);
  EXPECT_EQ(Bounded("JOHNATHANIEL", 10), "JOHNATHANI");
  EXPECT_EQ(Bounded("AB", 10), "AB");
}

}  // namespace
