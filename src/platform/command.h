// The sysop's command interpreter (what DOS ran for the shell key), and the
// current directory the door goes back to after it.
#pragma once

#include <string>

namespace platform {

// Runs the program named by COMSPEC, else SHELL, else /bin/sh, on the sysop's
// terminal in its normal mode, and waits for it to end; the terminal is then
// taken back (raw mode, the picture redrawn whole). A name that cannot be run
// is passed over for the next one. Nothing happens without a sysop terminal,
// and a failure to start is not reported. The interpreter inherits no
// descriptor other than the terminal, so the caller's line never reaches it.
void RunCommandInterpreter();

// The current directory, or "" when it cannot be named.
std::string CurrentDirectory();

// Makes `path` the current directory; ends the run with error 3 (5 when
// access is denied) when it cannot.
void ChangeDirectory(const std::string& path);

}  // namespace platform
