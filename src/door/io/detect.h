// Terminal detection: the caller's terminal is asked for RIPscrip and ANSI
// (cursor-position report) and judged by its answers.
#pragma once

namespace door::io {

struct TerminalAnswers {
  bool rip = false;
  bool ansi = false;
};

// Both queries at once, RIPscrip first, judged as the answers come in (one
// round trip). In a local session nothing is sent: ANSI and no RIPscrip.
TerminalAnswers DetectTerminal();
// One query alone (the chat asks for ANSI): true when the terminal answers.
bool DetectAnsi();
bool DetectRip();

}  // namespace door::io
