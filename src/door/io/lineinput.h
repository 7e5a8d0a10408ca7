// Line input: one line typed by the caller or the sysop, echoed on both
// screens, with backspace editing.
#pragma once

#include <string>

namespace door::io {

std::string ReadLine();

}  // namespace door::io
