// The sysop's shell (Alt+D): the caller is told, the sysop gets a command
// interpreter on the local terminal, and the caller's screen is repainted after.
#pragma once

namespace door::io {

void DropToDos();

}  // namespace door::io
