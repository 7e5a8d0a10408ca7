// Door start-up: the command line, the door lines (1-5) of the configuration
// file, the local logon or the drop file, the caller's line, the start time
// and the local screen with its status line.
#pragma once

#include <string>
#include <string_view>

namespace door {

// The door layer's initialisation; runs once before the game's own start-up.
// It starts with AnswerVersionOrHelp.
void DoorStartup();

// "--version" or "--help" as the first parameter: writes the answer to
// standard output and ends the run with exit code 0 before anything else is
// touched (no file, no terminal mode, no drop file). Returns otherwise.
void AnswerVersionOrHelp();

// Command line, door lines of the configuration file, local logon or the
// drop-file reader. Ends the program (exit code 0) with a console message on
// any failure.
void ReadDoorConfig();

// The caller's first name: the user name up to its first blank. The last
// name: the user name's second word on, as the player file keeps it.
std::string FirstNameOf(std::string_view userName);
std::string LastNameOf(std::string_view userName);

// Upper-case copy (letters a-z only).
std::string UpperText(std::string_view text);

// A path the sysop wrote the Linux way: it holds a "/" (an absolute path
// always does). Any other path is a DOS path.
bool IsLinuxPath(std::string_view path);

// Opens the caller's line of DoorSession.ComPort (none for COM0) at the
// locked rate or the caller's, 8 data bits, no parity, 1 stop bit; a line that
// cannot be opened is a start-up failure.
void OpenCallerLine();

// Writes a start-up failure to the local console (two BELs, the message, a line
// end) and ends the program with exit code 0.
[[noreturn]] void StartupFailure(std::string_view message);

}  // namespace door
