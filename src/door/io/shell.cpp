// The sysop's shell (Alt+D).
#include "door/io/shell.h"

namespace door::io {

// PLACEHOLDER: the shell comes with the serial line and chat; Alt+D is ignored.
void DropToDos() {}

}  // namespace door::io
