// The one way a run ends. Any operation may end the program with an exit code
// or a run-time error number; that unwinds to main, where the exit procedures
// run newest first and the sysop's terminal is put back before the code is
// returned to the BBS.
#pragma once

#include <cstdint>

namespace platform {

// Thrown by EndProgram and RunTimeError; caught only by RunProgram (and by
// tests that observe how an operation ends the run).
struct ProgramEnd {
  int code;
  bool runTimeError;
};

// Ends the run with exit code `code`.
[[noreturn]] void EndProgram(int code);

// Ends the run because an operation failed: the exit code is the DOS or
// run-time error number, and the exit procedures see EndedByRunTimeError().
[[noreturn]] void RunTimeError(int number);

using ExitProc = void (*)();

// Installs an exit procedure. They run once each at the end of the run, the
// most recently installed first.
void AddExitProc(ExitProc proc);

// While the exit procedures run: the exit code the run ends with, and whether
// it ends because of a run-time error.
int ExitCode();
bool EndedByRunTimeError();

// Runs the program's body and everything that must follow any end of it:
// the exit procedures, then the sysop's terminal restored. Returns the exit code.
int RunProgram(void (*body)(int argc, char** argv), int argc, char** argv);

// The command line the program was started with (parameter 0 is the program).
int ParamCount();
const char* ParamStr(int n);
void SetCommandLine(int argc, char** argv);

// Signals that must reach the program between two waits: SIGTERM ends the run
// like the sysop's end-door key, SIGHUP counts as loss of the caller's line.
void InstallSignalHandlers();
bool TerminateRequested();
bool HangupReceived();
void ClearHangup();
// Called at every wait: ends the run with exit code 0 when SIGTERM arrived.
void CheckTerminate();

}  // namespace platform
