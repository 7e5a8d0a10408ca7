// How a run is refused or ends badly: the single-player lock, the DOS
// file-sharing check of multi-node mode, the no-ANSI refusal, the ERROR box,
// and the exit handler that reports run-time errors and removes the lock.
//
// The lock file holds its holder's name, and the holder's run also holds an
// operating-system lock on it (see platform::ClaimLockFile): a file that no
// run holds was left by a run that ended without removing it (killed, a
// crash, a power cut), and the next caller takes it over.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace session {

// What TakeLock found: a free game, or a lock file that no run held any more
// (its run had ended without removing it), which this run has taken over.
struct LockTaken {
  bool takenOver = false;
  std::string formerHolder;  // the name the abandoned file held
};

// The game's lock claimed for `holder` (the name other callers are shown):
// how the claim went, and the name the lock file held (the other run's
// holder when Held, the abandoned file's when TakenOver). Taken, it is held
// until the run's end (ExitHandler removes it).
struct GameLock {
  platform::LockFileClaim claim;
  std::string holder;
};
GameLock ClaimGameLock(std::string_view holder);

void CheckFileSharing();
// Single-node mode: holds QORKENO.USE for this run, or refuses the caller
// (exit code 1) while another run holds it.
LockTaken TakeLock();
[[noreturn]] void RefuseNoAnsi();
// The ERROR box with `message`, then the end with exit code 2. When neither
// the sysop's terminal nor a caller's line is open, the message is written to
// standard error too.
[[noreturn]] void FatalError(std::string_view message);
// "Returning you to" and the BBS's name: the last line of every closing screen.
std::string ReturningText();
void ReturningMessage();
void ExitHandler();

// The text of a run-time error number ("File not found." ...).
std::string_view ErrorText(int number);

}  // namespace session
