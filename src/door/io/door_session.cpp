/*
 * Keeps the one session record, reset to defaults on reset, and derives the caller's time from its
 * start time of day: seconds on give minutes on, minutes left and seconds to the next minute.
 */
#include "door/io/door_session.h"

#include "platform/clock.h"
#include "platform/testing.h"
#include "support/dates.h"

namespace door {

DoorSessionRecord DoorSession;

namespace {
const bool registered = platform::OnReset([] { DoorSession = DoorSessionRecord{}; });
}

bool CallerIsRemote() { return DoorSession.BaudRate != 0; }

namespace {

long SecondsOn() {
  const StartTimeOfDay& t = DoorSession.StartTime;
  return support::SecondsSince(t.hour * 3600L + t.minute * 60L + t.second, platform::SecondsOfDay());
}

}  // namespace

int MinutesOn() { return static_cast<int>(SecondsOn() / 60); }

int MinutesLeft() { return DoorSession.TimeLimit - MinutesOn(); }

// For example, 125 seconds on gives 60 - 5 = 55; exactly 120 gives 60, never 0.
long SecondsToNextMinute() { return 60 - SecondsOn() % 60; }

}  // namespace door
