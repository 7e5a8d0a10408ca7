// Terminal detection: the caller's terminal is asked for ANSI (cursor position
// report) and RIPscrip, and judged by the first byte of its answer.
#pragma once

namespace door::io {

bool DetectAnsi();
bool DetectRip();
// One received byte within about `seconds`, or -1.
int WaitReply(int seconds);

}  // namespace door::io
