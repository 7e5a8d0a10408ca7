// The sysop's terminal. When standard input and output are a terminal and not
// the caller's line, the local screen is mirrored to it: raw mode, only the
// cells that changed are drawn, CP437 becomes UTF-8. Without one the screen is
// headless: it lives in memory and nothing is written to standard output.
#pragma once

namespace platform {

// Takes the terminal (raw mode, screen cleared) when there is one; the
// screen stays headless when not, or when `allowed` is false.
void OpenSysopTerminal(bool allowed);
bool HasSysopTerminal();

// Draws what changed on the local screen since the last time.
void PresentScreen();

// Puts the terminal back in the mode it had, showing the last picture with the
// cursor where the screen left it. Safe to call more than once.
void CloseSysopTerminal();

// Async-signal-safe restore for fatal signals.
void EmergencyRestoreTerminal();

// For the shell: give the terminal back in its normal mode, and take it again
// afterwards (the picture is redrawn whole).
void SuspendSysopTerminal();
void ResumeSysopTerminal();

// The descriptor the sysop's keys are read from, or -1.
int SysopKeyboardFd();

// Bytes written to the sysop's terminal so far (for measurements).
unsigned long TerminalBytesWritten();

}  // namespace platform
