// Key input and the session guards: every key the door waits for comes
// through ReadKey, which merges the sysop's keyboard and the caller's line and
// ends the call on carrier loss, three idle minutes, or no time left.
#pragma once

#include <cstdint>

namespace door::io {

std::uint8_t ReadKey();
bool KeyWaiting();
int MinutesOn();
int MinutesLeft();
int DetectMultitasker();
void GiveTimeSlice();

}  // namespace door::io
