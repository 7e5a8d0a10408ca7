#include "platform/terminal.h"

namespace platform {

// Headless stand-in until the sysop's terminal is mirrored.
void OpenSysopTerminal(bool) {}
bool HasSysopTerminal() { return false; }
void PresentScreen() {}
void CloseSysopTerminal() {}
void EmergencyRestoreTerminal() {}
void SuspendSysopTerminal() {}
void ResumeSysopTerminal() {}
int SysopKeyboardFd() { return -1; }
unsigned long TerminalBytesWritten() { return 0; }

}  // namespace platform
