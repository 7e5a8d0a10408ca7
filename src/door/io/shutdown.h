// Door shutdown: at every end of the program the caller's colours are reset,
// the line is released without hanging up and the status rows are blanked.
#pragma once

namespace door::io {

void DoorExit();

}  // namespace door::io
