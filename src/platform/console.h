// The plain console used before the screen is set up: start-up errors, the
// local logon prompt and the locked-rate notice go to standard error as UTF-8;
// the local logon reads the sysop's name from standard input.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes CP437 text to standard error, translated to UTF-8.
void ConsoleMessage(std::string_view cp437);

// Writes text (UTF-8) to standard output: the program's answers to --help and
// --version, which a shell or a package script reads there.
void WriteStandardOutput(std::string_view utf8);

// Reads one line from standard input (without its line end) as CP437, at most
// 255 characters kept. At end of input the run ends with exit code 0.
std::string ConsoleReadLine();

// For tests: while `output` is set, ConsoleMessage appends its CP437 text to
// *output instead of writing to standard error, and ConsoleReadLine takes its
// lines from `input` (CP437, each ending in "\n"; when it is used up the run
// ends with exit code 0, as at the end of standard input). nullptr goes back
// to the real console; every test starts there.
void CaptureConsoleForTest(std::string* output, std::string_view input = {});

}  // namespace platform
