/*
 * Shared helpers of the drop-file readers: checking that a file exists, trimming blanks, ending
 * the program with messages that name the drop-file directory, parsing decimal text, and reading a
 * text drop file by line number. A text reader calls OpenDropText, then its field readers in
 * rising line order, then CloseDropText. DropText.line tracks the next unread line, so each field
 * skips only the lines before it. A failed read is left in the file's result and reported once,
 * when CloseDropText runs.
 */
#include <limits>

#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "door/setup/dropfiles_text.h"
#include "door/setup/startup.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace door {

bool DropFileExists(std::string_view path) {
  if (path.empty()) return false;
  platform::DosFile file;
  if (platform::TryOpen(file, path, platform::openmode::ReadWriteCompat) != 0) return false;
  return platform::TryClose(file) == 0;
}

void TrimBlanks(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  // The tail is cut first so that `first` still indexes the same character: "  ab " becomes "
  // ab", then "ab".
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
}

namespace drop {

// The directory is shown as the sysop will look for it: a Linux path as it
// was written (letter case matters there), a DOS path upper-cased as DOS
// shows it.
void DropFailure(std::string_view start, std::string_view end) {
  const std::string& path = DoorSession.DropPath;
  StartupFailure(std::string(start) + (IsLinuxPath(path) ? path : UpperText(path)) + std::string(end));
}

void NotFound(std::string_view fileLabel) {
  DropFailure("■ ERROR: "_cp, std::string(fileLabel) + " not found!");
}

void OpeningFailed(std::string_view fileLabel) {
  DropFailure("■ ERROR opening file:  "_cp, std::string(fileLabel) + "!");
}

// Leading blanks are skipped, but trailing ones, letters or a lone sign give 0: " 42" is 42, "42 "
// is 0.
std::int32_t DecimalValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Allowing one past the 32-bit maximum lets "-2147483648" through, while "2147483648" is
    // rejected after the sign is applied; the cap also keeps long digit runs from overflowing.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

void OpenDropText(DropText& f, std::string_view fileLabel, std::string_view lookName, std::string_view openName) {
  if (!DropFileExists(DoorSession.DropPath + std::string(lookName))) NotFound(fileLabel);
  support::AssignShared(f.file, DoorSession.DropPath + std::string(openName));
  support::SetChecked(f.file, false);
  support::ResetShared(f.file, platform::openmode::ReadOnlyDenyNone);
  if (support::IoResult(f.file) != 0) OpeningFailed(fileLabel);
  f.line = 1;
}

namespace {

// Skips whole lines up to the given one; the read that follows takes it.
void SkipTo(DropText& f, int line) {
  for (; f.line < line; ++f.line) support::SkipLine(f.file);
  ++f.line;
}

}  // namespace

std::string TextField(DropText& f, int line) {
  SkipTo(f, line);
  return support::ReadLineText(f.file);
}

std::int32_t NumberField(DropText& f, int line) {
  SkipTo(f, line);
  return support::ReadNumber(f.file);
}

std::int16_t PortField(DropText& f, int line) {
  const std::string text = TextField(f, line);
  // "COM1:" gives 1; a line shorter than four characters or without a digit there gives 0, a local
  // session.
  if (text.size() < 4 || text[3] < '0' || text[3] > '9') return 0;
  return static_cast<std::int16_t>(text[3] - '0');
}

bool FlagField(DropText& f, int line, std::string_view text) { return TextField(f, line) == text; }

void CloseDropText(DropText& f, std::string_view readingStart, std::string_view readingEnd) {
  int error = support::IoResult(f.file);  // a failed read, kept until now
  support::CloseShared(f.file);
  // A failing close also triggers the message, even after reads that succeeded.
  if (support::IoResult(f.file) != 0) error = 1;
  if (error != 0) DropFailure(readingStart, readingEnd);
}

}  // namespace drop

}  // namespace door
