// Shared-mode text files: text files over DOS file handles opened with the
// DOS open mode each reader names, so that several nodes can have the same
// file open.
// Text is moved in blocks of 128 bytes: written text reaches the file when the
// block is full or the file is closed, so a 300-byte file is written as 128,
// 128 and 44 bytes. No end-of-file mark is written, and a byte 26 is read like
// any other byte.
// Reading follows the run time's text rules: a line ends at CR LF, LF or CR;
// only the first 255 characters of a line are kept; a number is read after
// skipping blanks and line ends. A failed operation either ends the run with
// its error number (checked) or is remembered in the file (unchecked: the rest
// of the operations do nothing and IoResult tells the error). Closing always
// releases the handle, even with an error kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace support {

struct SharedText {
  platform::DosFile file;
  std::string name;
  enum class Mode { Closed, Input, Output } mode = Mode::Closed;
  char buffer[128] = {};
  int position = 0;     // next byte to take or put
  int end = 0;          // valid bytes when reading
  bool checked = true;  // failures end the run (true) or are kept in `error`
  int error = 0;
};

// Binds the file to a DOS name; the file is closed and checked.
void AssignShared(SharedText& f, std::string_view name);

// Open for reading with the access of `openMode` (platform::openmode); create (truncating); create
// replacing (the new content takes the name when the file is closed, and a
// failed write leaves the old file); append (creating a missing file).
void ResetShared(SharedText& f, std::uint8_t openMode);
void RewriteShared(SharedText& f);
void RewriteReplacing(SharedText& f);
void AppendShared(SharedText& f);

// Unchecked operations keep their first error; IoResult returns and clears it.
void SetChecked(SharedText& f, bool checked);
int IoResult(SharedText& f);

// True at the end of the file (and while an unchecked error is kept).
bool Eof(SharedText& f);
std::string ReadLineText(SharedText& f);            // the rest of the line, max 255
// Skips blanks, tabs and line ends, reads an optionally signed 32-bit decimal
// number ending at a blank, tab or line end, then skips the rest of its line.
// Anything else is error 106; the end of the file is error 100.
std::int32_t ReadNumber(SharedText& f);
void SkipLine(SharedText& f);
void WriteText(SharedText& f, std::string_view text);
void WriteLine(SharedText& f, std::string_view text);  // text + CR LF
void CloseShared(SharedText& f);

}  // namespace support
