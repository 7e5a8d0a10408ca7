// Text utilities: fitting a text into a field, changing case, trimming,
// counting and taking words, numbers to and from text, repeating a character,
// and asking whether a file exists. Texts hold at most 255 characters;
// positions count from 1; blanks are spaces only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

std::string FitLeft(std::string_view s, int width, char fill);
std::string FitCenter(std::string_view s, int width, char fill);
std::string FitRight(std::string_view s, int width, char fill);
std::string UpperCased(std::string_view s);
std::string LowerCased(std::string_view s);
std::string CapitalizeWords(std::string_view s);
// Where TrimChar takes the character away: from the start, from the end,
// from both ends, or everywhere in the text.
enum class Trim { Leading, Trailing, Both, Every };
std::string TrimChar(Trim where, char ch, std::string_view s);
int LastIndexOf(char ch, std::string_view s);
int WordStart(int start, int n, std::string_view s);
int CountWords(std::string_view s);
std::string TakeWords(int first, int count, std::string_view s);
std::string LongToText(std::int32_t n);
std::int16_t TextToInt(std::string_view s);
std::string RepeatChar(int count, char ch);
bool FileFound(std::string_view name);

// Cuts a text to the 255 characters a text can hold.
std::string Bounded(std::string_view s, std::size_t max = 255);

}  // namespace support
