// What the drop-file readers share: the failure messages, and a text drop file
// read line by line. Fields are named by their line number; lines before a
// field that no field needs are skipped whole. A read that fails (letters where
// a number belongs) is kept in the file, the reads after it do nothing, and the
// failure is reported once, after the file is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/textfile.h"

namespace door::drop {

// Ends the program with a drop-file message: the drop-file directory stands
// between `start` and `end`, as written when it is a Linux path, upper-cased
// when it is a DOS path.
[[noreturn]] void DropFailure(std::string_view start, std::string_view end);
[[noreturn]] void NotFound(std::string_view fileLabel);       // "■ ERROR: " ... "DOOR.SYS not found!"
[[noreturn]] void OpeningFailed(std::string_view fileLabel);  // "■ ERROR opening file:  " ... "DOOR.SYS!"

// A decimal number filling the whole text after any leading blanks, with an
// optional sign; 0 when the text is not one or is beyond 32 bits.
std::int32_t DecimalValue(std::string_view text);

struct DropText {
  support::SharedText file;
  int line = 1;  // the line the next read starts on
};

// Steps 1 and 2 of a text reader: the file must exist under `lookName` and open
// under `openName` (both relative to the drop-file directory); `fileLabel` is
// its name in the messages.
void OpenDropText(DropText& f, std::string_view fileLabel, std::string_view lookName, std::string_view openName);

// The fields, read from line `line` (which must not lie before f.line).
std::string TextField(DropText& f, int line);                     // the whole line, at most 255
std::int32_t NumberField(DropText& f, int line);                  // skips blanks and line ends first
std::int16_t PortField(DropText& f, int line);                    // 4th character as a digit, else 0
bool FlagField(DropText& f, int line, std::string_view text);     // the whole line equals text

// Step 4: closes the file; a failed read or close ends the program with the
// "reading" message, readingStart + directory + readingEnd.
void CloseDropText(DropText& f, std::string_view readingStart, std::string_view readingEnd);

// The low 16 bits of a number, for the 16-bit fields.
inline std::int16_t Low16(std::int32_t n) { return static_cast<std::int16_t>(n); }

}  // namespace door::drop
