// The sysop's terminal. When standard input and output are a terminal and not
// the caller's line, the local screen is mirrored to it: raw mode, only the
// cells that changed are drawn, CP437 becomes UTF-8, and the sysop's keys are
// read from it. Without one the screen is headless: it lives in memory and
// nothing is written to standard output; standard input, when it is a pipe or
// a file, then gives the keys. The normal screen is used, not the alternate
// one, so the last picture stays on the terminal after the program ends.
#pragma once

namespace platform {

// Takes the terminal (raw mode, screen cleared and drawn) when there is one;
// the screen stays headless when not, or when `allowed` is false.
void OpenSysopTerminal(bool allowed);
bool HasSysopTerminal();

// Draws what changed on the local screen since the last time, and rings the
// bells written to it meanwhile. After the terminal's window has changed size
// it draws the whole picture again.
void PresentScreen();

// Puts the terminal back in the mode it had, showing the last picture with the
// cursor where the screen left it. Safe to call more than once.
void CloseSysopTerminal();

// Async-signal-safe restore for fatal signals: the mode the terminal had, and
// colours, line wrap and cursor reset.
void EmergencyRestoreTerminal();

// For the shell: give the terminal back in its normal mode, and take it again
// afterwards (the picture is redrawn whole).
void SuspendSysopTerminal();
void ResumeSysopTerminal();

// The descriptor the sysop's keys are read from, or -1.
int SysopKeyboardFd();

// Bytes written to the sysop's terminal so far (for measurements).
unsigned long TerminalBytesWritten();

// Unit tests keep the screen headless whatever OpenSysopTerminal is asked
// (on after every test reset), so that no test takes the developer's terminal
// or standard input. A test that means to drive a real terminal turns it off.
void KeepHeadlessForTests(bool on);

}  // namespace platform
