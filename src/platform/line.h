// The caller's line: COM port n is the POSIX terminal device named by the
// setting QORKENO_COMn (default /dev/ttyS0 .. /dev/ttyS3). The door's serial
// driver (door/io/serial.h) works through these operations only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Opens the line of COM port `port` (1-4). Returns false and sets `error` to a
// message for the sysop when it cannot be opened.
bool OpenLine(int port, std::string& error);
bool LineOpen();
void CloseLine();

// True when the line is standard input and output (there is then no sysop
// terminal and no local keyboard).
bool LineIsStdio();

}  // namespace platform
