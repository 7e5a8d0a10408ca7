// The door's start time as start-up sets it, taken from the (settable) clock
// now: the caller's time left counts from here.
#pragma once

#include <cstdint>

#include "door/io/door_session.h"
#include "platform/clock.h"

namespace testing_door {

inline void StartDoorNow() {
  const platform::TimeOfDay now = platform::Now();
  door::DoorSession.StartTime = {static_cast<std::uint16_t>(now.hour), static_cast<std::uint16_t>(now.minute),
                                 static_cast<std::uint16_t>(now.second)};
}

}  // namespace testing_door
