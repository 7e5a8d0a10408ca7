// The clock: the date and time of day from the system clock in local time (so
// TZ and time-faking tools act on the program as on any other), the BIOS tick
// counter derived from a monotonic clock, and pauses. Tests set the clock
// instead: with the settable clock a pause or a wait moves time forward at once.
#pragma once

#include <cstdint>

namespace platform {

struct CalendarDate {
  int year;     // full year, e.g. 1994
  int month;    // 1-12
  int day;      // 1-31
  int weekday;  // 0 = Sunday .. 6 = Saturday
};

struct TimeOfDay {
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-59
};

CalendarDate Today();
TimeOfDay Now();

// Seconds since midnight of the current time of day.
long SecondsOfDay();

// Milliseconds of a monotonic clock; never goes back.
std::int64_t MonotonicMs();

// The BIOS tick counter: 18.2 ticks a second, wrapping at 16 bits.
std::uint16_t BiosTicks();

// Sleeps for ms milliseconds (the sysop's screen is brought up to date first).
// A SIGTERM that arrives meanwhile ends the run.
void Sleep(unsigned ms);

// The settable clock for tests: starts at the given local date and time and
// moves only when advanced (or when the program pauses or waits).
void UseSettableClock(int year, int month, int day, int hour, int minute, int second);
void AdvanceClock(std::int64_t ms);
bool SettableClockActive();
void UseSystemClock();

}  // namespace platform
