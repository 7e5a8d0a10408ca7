// Key input and the session guards: every key the door waits for comes
// through ReadKey, which merges the sysop's keyboard and the caller's line and
// ends the call on carrier loss, three idle minutes, or no time left.
#pragma once

#include <cstddef>
#include <cstdint>

namespace door::io {

std::uint8_t ReadKey();
bool KeyWaiting();
// How many keys have arrived and wait to be read, at most: the sysop's and the
// bytes the caller has sent (see BytesArrived). Throwing away the keys typed
// ahead takes no more than these, so that keys that keep coming (a flood)
// count as fresh ones.
std::size_t KeysArrived();
int MinutesOn();
int MinutesLeft();
int DetectMultitasker();
void GiveTimeSlice();

}  // namespace door::io
