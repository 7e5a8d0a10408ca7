// Shared-mode text files: text files over DOS file handles whose open uses the
// process-wide open mode, so that several nodes can have the same file open.
// Reading follows the run time's text rules: a line ends at CR LF, LF or CR;
// only the first 255 characters of a line are kept; a number is read after
// skipping blanks and line ends. A failed operation either ends the run with
// its error number (checked) or is remembered in the file (unchecked: the rest
// of the reads do nothing and IoResult tells the error).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace support {

// The process-wide DOS open mode used by every open of an existing file; 2 at start.
extern std::uint8_t OpenMode;

struct SharedText {
  platform::DosFile file;
  std::string name;
  enum class Mode { Closed, Input, Output } mode = Mode::Closed;
  char buffer[128];
  int position = 0;  // next byte to take or put
  int end = 0;       // valid bytes when reading
  bool atEof = false;
  bool checked = true;  // failures end the run (true) or are kept in `error`
  bool replacing = false;
  int error = 0;
};

void AssignShared(SharedText& f, std::string_view name);

// Open for reading with OpenMode; create (truncating); create replacing (the
// new content takes the name when the file is closed); append (creating).
void ResetShared(SharedText& f);
void RewriteShared(SharedText& f);
void RewriteReplacing(SharedText& f);
void AppendShared(SharedText& f);

// Unchecked operations keep their first error; IoResult returns and clears it.
void SetChecked(SharedText& f, bool checked);
int IoResult(SharedText& f);

bool Eof(SharedText& f);
std::string ReadLineText(SharedText& f);            // the rest of the line, max 255
std::int32_t ReadNumber(SharedText& f);              // skips blanks and line ends; rest of line skipped
void SkipLine(SharedText& f);
void WriteText(SharedText& f, std::string_view text);
void WriteLine(SharedText& f, std::string_view text);  // text + CR LF
void FlushShared(SharedText& f);                       // does nothing, as DOS did
void CloseShared(SharedText& f);

}  // namespace support
