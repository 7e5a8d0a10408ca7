#include "support/textfile.h"

#include "platform/program.h"
#include "platform/testing.h"

namespace support {

namespace {

using Mode = SharedText::Mode;

constexpr int kBlockSize = static_cast<int>(sizeof(SharedText::buffer));
constexpr std::size_t kMaxLine = 255;

// Checked: the run ends with the error number (the file is let go first, so a
// replacing create leaves the old file). Unchecked: the first error is kept.
void Fail(SharedText& f, int number) {
  if (f.checked) {
    platform::AbandonFile(f.file);
    f.mode = Mode::Closed;
    platform::RunTimeError(number);
  }
  if (f.error == 0) f.error = number;
}

// An unchecked file with an error kept does nothing until IoResult is asked.
bool Held(const SharedText& f) { return !f.checked && f.error != 0; }

bool ReadyFor(SharedText& f, Mode wanted) {
  if (Held(f)) return false;
  if (f.mode == wanted) return true;
  if (f.mode == Mode::Closed)
    Fail(f, platform::dos::FileNotOpen);
  else
    Fail(f, wanted == Mode::Input ? platform::dos::FileNotOpenForInput : platform::dos::FileNotOpenForOutput);
  return false;
}

// Makes the next byte available in the buffer: false at the end of the file
// or when the read failed.
bool Fill(SharedText& f) {
  if (f.position < f.end) return true;
  std::size_t got = 0;
  if (const int rc = platform::TryRead(f.file, f.buffer, sizeof f.buffer, got)) {
    Fail(f, rc);
    return false;
  }
  f.position = 0;
  f.end = static_cast<int>(got);
  return got > 0;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Moves past the rest of the current line and its line end. A line ends at
// CR LF, at LF alone or at CR alone.
void SkipRest(SharedText& f, std::string* keep) {
  while (Fill(f)) {
    const char c = f.buffer[f.position++];
    if (c == '\n') return;
    if (c == '\r') {
      if (Fill(f) && f.buffer[f.position] == '\n') ++f.position;
      return;
    }
    if (keep != nullptr && keep->size() < kMaxLine) *keep += c;
  }
}

bool WriteBlock(SharedText& f) {
  if (f.position == 0) return true;
  if (const int rc = platform::TryWrite(f.file, f.buffer, static_cast<std::size_t>(f.position))) {
    Fail(f, rc);
    return false;
  }
  f.position = 0;
  f.end = 0;
  return true;
}

void Open(SharedText& f, Mode mode, int rc) {
  f.position = 0;
  f.end = 0;
  if (rc != 0) {
    f.mode = Mode::Closed;
    Fail(f, rc);
    return;
  }
  f.mode = mode;
}

// Opening a file that is open closes it first, as the run time does.
bool ReadyToOpen(SharedText& f) {
  if (Held(f)) return false;
  if (f.mode != Mode::Closed) CloseShared(f);
  return !Held(f);
}

}  // namespace

void AssignShared(SharedText& f, std::string_view name) {
  platform::AbandonFile(f.file);
  f.name = std::string(name);
  f.mode = Mode::Closed;
  f.position = 0;
  f.end = 0;
  f.checked = true;
  f.error = 0;
}

void ResetShared(SharedText& f, std::uint8_t openMode) {
  if (ReadyToOpen(f)) Open(f, Mode::Input, platform::TryOpen(f.file, f.name, openMode));
}

void RewriteShared(SharedText& f) {
  if (ReadyToOpen(f)) Open(f, Mode::Output, platform::TryCreate(f.file, f.name));
}

void RewriteReplacing(SharedText& f) {
  if (ReadyToOpen(f)) Open(f, Mode::Output, platform::TryCreateReplacing(f.file, f.name));
}

void AppendShared(SharedText& f) {
  if (ReadyToOpen(f)) Open(f, Mode::Output, platform::TryOpenForAppend(f.file, f.name));
}

void SetChecked(SharedText& f, bool checked) { f.checked = checked; }

int IoResult(SharedText& f) {
  const int error = f.error;
  f.error = 0;
  return error;
}

bool Eof(SharedText& f) {
  if (!ReadyFor(f, Mode::Input)) return true;
  return !Fill(f);
}

std::string ReadLineText(SharedText& f) {
  std::string line;
  if (ReadyFor(f, Mode::Input)) SkipRest(f, &line);
  return line;
}

std::int32_t ReadNumber(SharedText& f) {
  if (!ReadyFor(f, Mode::Input)) return 0;
  auto isSeparator = [](char c) { return c == ' ' || c == '\t' || IsLineEnd(c); };
  while (Fill(f) && isSeparator(f.buffer[f.position])) ++f.position;
  if (Held(f)) return 0;
  if (f.position >= f.end) {
    Fail(f, platform::dos::DiskReadError);  // nothing left to read
    return 0;
  }
  // The number runs to the next blank, tab or line end.
  bool negative = false;
  bool valid = true;
  int digits = 0;
  std::int64_t magnitude = 0;
  bool first = true;
  while (Fill(f) && !isSeparator(f.buffer[f.position])) {
    const char c = f.buffer[f.position++];
    if (first && (c == '+' || c == '-')) {
      negative = c == '-';
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (magnitude <= 2147483648LL) magnitude = magnitude * 10 + (c - '0');
    } else {
      valid = false;
    }
    first = false;
  }
  if (Held(f)) return 0;
  if (!valid || digits == 0 || magnitude > (negative ? 2147483648LL : 2147483647LL)) {
    Fail(f, platform::dos::InvalidNumericFormat);
    return 0;
  }
  SkipRest(f, nullptr);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void SkipLine(SharedText& f) {
  if (ReadyFor(f, Mode::Input)) SkipRest(f, nullptr);
}

void WriteText(SharedText& f, std::string_view text) {
  if (!ReadyFor(f, Mode::Output)) return;
  for (const char c : text) {
    f.buffer[f.position++] = c;
    if (f.position == kBlockSize && !WriteBlock(f)) return;
  }
}

void WriteLine(SharedText& f, std::string_view text) {
  WriteText(f, text);
  WriteText(f, "\r\n");
}

void CloseShared(SharedText& f) {
  if (f.mode == Mode::Closed) {
    if (!Held(f)) Fail(f, platform::dos::FileNotOpen);
    return;
  }
  int rc = 0;
  if (f.mode == Mode::Output && !Held(f)) WriteBlock(f);
  if (Held(f))
    platform::AbandonFile(f.file);  // the handle is let go; a replacing create keeps the old file
  else
    rc = platform::TryClose(f.file);
  f.mode = Mode::Closed;
  f.position = 0;
  f.end = 0;
  if (rc != 0) Fail(f, rc);
}

}  // namespace support
