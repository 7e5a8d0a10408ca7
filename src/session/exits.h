// How a run is refused or ends badly: the single-player lock, the DOS
// file-sharing check of multi-node mode, the no-ANSI refusal, the ERROR box,
// and the exit handler that reports run-time errors and removes the lock.
#pragma once

#include <string_view>

namespace session {

void CheckFileSharing();
void TakeLock();
[[noreturn]] void RefuseNoAnsi();
[[noreturn]] void FatalError(std::string_view message);
void ReturningMessage();
void ExitHandler();

// The text of a run-time error number ("File not found." ...).
std::string_view ErrorText(int number);

}  // namespace session
