#include "support/text.h"

#include <algorithm>
#include <cstdint>

#include "platform/files.h"

namespace support {

namespace {

constexpr int kMaxText = 255;

// A field is 0 to 255 characters wide; anything outside is taken as the
// nearest of those.
std::size_t FieldWidth(int width) { return static_cast<std::size_t>(std::clamp(width, 0, kMaxText)); }

bool IsBlank(char c) { return c == ' '; }

}  // namespace

std::string FitLeft(std::string_view s, int width, char fill) {
  const std::size_t w = FieldWidth(width);
  if (s.size() > w) return std::string(s.substr(0, w));
  return std::string(s) + std::string(w - s.size(), fill);
}

std::string FitCenter(std::string_view s, int width, char fill) {
  const std::size_t w = FieldWidth(width);
  if (s.size() > w) return std::string(s.substr((s.size() - w) / 2, w));
  const std::size_t left = (w - s.size()) / 2;
  return std::string(left, fill) + std::string(s) + std::string(w - s.size() - left, fill);
}

std::string FitRight(std::string_view s, int width, char fill) {
  const std::size_t w = FieldWidth(width);
  // A text too long for the field loses its end, as in FitLeft.
  if (s.size() > w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), fill) + std::string(s);
}

std::string UpperCased(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

std::string LowerCased(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

// A word that begins with a non-letter keeps looking for its first letter:
// "1st street" gives "1St Street".
std::string CapitalizeWords(std::string_view s) {
  std::string t = LowerCased(s);
  bool atWordStart = true;
  for (char& c : t) {
    if (atWordStart && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      atWordStart = false;
    } else if (!atWordStart && IsBlank(c)) {
      atWordStart = true;
    }
  }
  return t;
}

std::string TrimChar(Trim where, char ch, std::string_view s) {
  switch (where) {
    case Trim::Leading:
      while (!s.empty() && s.front() == ch) s.remove_prefix(1);
      return std::string(s);
    case Trim::Trailing:
      while (!s.empty() && s.back() == ch) s.remove_suffix(1);
      return std::string(s);
    case Trim::Both:
      while (!s.empty() && s.front() == ch) s.remove_prefix(1);
      while (!s.empty() && s.back() == ch) s.remove_suffix(1);
      return std::string(s);
    case Trim::Every: {
      std::string t;
      for (char c : s)
        if (c != ch) t += c;
      return t;
    }
  }
  return std::string(s);
}

int LastIndexOf(char ch, std::string_view s) {
  const std::size_t at = s.rfind(ch);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Scans from `start` (a start below 1 counts as 1) with the position before it
// taken as a blank, so a start inside a word counts the rest of that word as
// the first word.
int WordStart(int start, int n, std::string_view s) {
  const int length = static_cast<int>(s.size());
  if (s.empty() || n <= 0 || start > length) return 0;
  int count = 0;
  bool afterBlank = true;
  for (int p = std::max(start, 1); p <= length; ++p) {
    const char c = s[static_cast<std::size_t>(p - 1)];
    if (!IsBlank(c) && afterBlank && ++count == n) return p;
    afterBlank = IsBlank(c);
  }
  return 0;
}

int CountWords(std::string_view s) {
  int count = 0;
  bool afterBlank = true;
  for (char c : s) {
    if (!IsBlank(c) && afterBlank) ++count;
    afterBlank = IsBlank(c);
  }
  return count;
}

// Words first to first + count - 1, with the blanks between them as they were
// and no trailing blanks. A first or count below 1 gives the empty text.
std::string TakeWords(int first, int count, std::string_view s) {
  if (s.empty() || first < 1 || count < 1 || CountWords(s) < first) return {};
  const int b = WordStart(1, first, s);
  int e = WordStart(b, count + 1, s);
  if (e == 0) e = static_cast<int>(s.size()) + 1;
  int last = e - 1;
  while (last > b && IsBlank(s[static_cast<std::size_t>(last - 1)])) --last;
  return std::string(s.substr(static_cast<std::size_t>(b - 1), static_cast<std::size_t>(last - b + 1)));
}

std::string LongToText(std::int32_t n) { return std::to_string(n); }

// Blanks, an optional sign, then decimal digits or "$" and hexadecimal digits,
// and nothing after them. The value must fit 32 bits (hexadecimal up to
// $FFFFFFFF, taken as the 32-bit pattern); its low 16 bits are the result.
// Anything else gives 0.
std::int16_t TextToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  if (i == s.size()) return 0;
  std::uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) return 0;
  }
  std::uint32_t bits;
  if (hex) {
    bits = static_cast<std::uint32_t>(magnitude);
  } else {
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return 0;
    bits = static_cast<std::uint32_t>(magnitude);
  }
  if (negative) bits = 0u - bits;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFFu));
}

// More than 80 copies are never wanted on an 80-column screen: such a count
// gives a single character.
std::string RepeatChar(int count, char ch) {
  if (count <= 0) return {};
  if (count > 80) return std::string(1, ch);
  return std::string(static_cast<std::size_t>(count), ch);
}

bool FileFound(std::string_view name) { return platform::FileFound(name); }

std::string Bounded(std::string_view s, std::size_t max) { return std::string(s.substr(0, std::min(max, s.size()))); }

}  // namespace support
