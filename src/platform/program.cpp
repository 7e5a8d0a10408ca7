/*
 * Gives every end of a run one path: EndProgram and RunTimeError throw ProgramEnd, and RunProgram
 * catches it (or std::bad_alloc) around the body. RunProgram records the exit code and whether a
 * run-time error caused it, then pops and runs the exit procedures and closes the sysop terminal.
 * The SIGTERM and SIGHUP handlers only set sig_atomic_t flags, which CheckTerminate and
 * HangupReceived read at waits. A fatal signal restores the terminal and then re-raises. All the
 * state lives at file level, and the reset hook wipes it.
 */
#include "platform/program.h"

#include <csignal>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/terminal.h"
#include "platform/testing.h"

namespace platform {

namespace {

std::vector<ExitProc> exitProcs;
int exitCode = 0;
bool runTimeError = false;
int argCount = 0;
char** argValues = nullptr;

volatile std::sig_atomic_t terminateFlag = 0;
volatile std::sig_atomic_t hangupFlag = 0;

void OnTerminate(int) { terminateFlag = 1; }
void OnHangup(int) { hangupFlag = 1; }

// A fatal signal must never leave the sysop's terminal in raw mode.
void OnFatal(int sig) {
  EmergencyRestoreTerminal();
  // Putting back the default action and raising again makes the process die of the same signal, so
  // its exit status still reports it.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Clears pending signal flags along with the rest, so each reset starts with no exit procedures,
// no command line and exit code 0.
const bool registered = OnReset([] {
  exitProcs.clear();
  exitCode = 0;
  runTimeError = false;
  terminateFlag = 0;
  hangupFlag = 0;
  argCount = 0;
  argValues = nullptr;
});

}  // namespace

void EndProgram(int code) { throw ProgramEnd{code, false}; }

void RunTimeError(int number) { throw ProgramEnd{number, true}; }

void AddExitProc(ExitProc proc) { exitProcs.push_back(proc); }

int ExitCode() { return exitCode; }

bool EndedByRunTimeError() { return runTimeError; }

int RunProgram(void (*body)(int argc, char** argv), int argc, char** argv) {
  SetCommandLine(argc, argv);
  try {
    body(argc, argv);
    // A body that returns normally ends the run with code 0 and no run-time error.
    exitCode = 0;
    runTimeError = false;
  } catch (const ProgramEnd& end) {
    exitCode = end.code;
    runTimeError = end.runTimeError;
  } catch (const std::bad_alloc&) {
    exitCode = 203;  // heap overflow error
    runTimeError = true;
  }
  // Exit procedures, newest first. One that itself ends the program changes
  // the exit code, and the chain goes on with the next one.
  while (!exitProcs.empty()) {
    // The procedure is popped before it runs, so one that throws cannot run again. A procedure
    // added during the chain lands at the back and runs next.
    ExitProc proc = exitProcs.back();
    exitProcs.pop_back();
    try {
      proc();
    } catch (const ProgramEnd& end) {
      exitCode = end.code;
      runTimeError = end.runTimeError;
    } catch (const std::bad_alloc&) {
      exitCode = 203;
      runTimeError = true;
    }
  }
  CloseSysopTerminal();
  return exitCode;
}

// Parameter 0 is the program, so argc 3 gives 2; with no command line set, 0.
int ParamCount() { return argCount > 0 ? argCount - 1 : 0; }

const char* ParamStr(int n) {
  // An out-of-range index or an unset command line gives an empty string rather than a bad
  // pointer.
  if (n < 0 || n >= argCount || argValues == nullptr) return "";
  return argValues[n];
}

void SetCommandLine(int argc, char** argv) {
  argCount = argc;
  argValues = argv;
}

void InstallSignalHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminate;
  sigaction(SIGTERM, &sa, nullptr);
  sa.sa_handler = OnHangup;
  sigaction(SIGHUP, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, nullptr);  // a closed line is carrier loss, not death
  sa.sa_handler = OnFatal;
  // SA_RESETHAND restores the default action on entry, so a second fatal signal during the restore
  // ends the process at once.
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGINT}) sigaction(sig, &sa, nullptr);
}

bool TerminateRequested() { return terminateFlag != 0; }

bool HangupReceived() { return hangupFlag != 0; }

void ClearHangup() { hangupFlag = 0; }

void CheckTerminate() {
  if (terminateFlag) {
    // The flag is cleared before ending, so an exit procedure that waits does not end the run
    // again on the same SIGTERM.
    terminateFlag = 0;
    EndProgram(0);
  }
}

}  // namespace platform
