// Date arithmetic for the make-up calendar: a day number, the weekday, and the
// leap-year test (every fourth year, with no century rule); and the time
// between two times of day.
#pragma once

#include <cstdint>

namespace support {

std::int32_t DayNumber(int year, int month, int day);
int WeekDay(int year, int month, int day);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);

// Seconds from `since` to `now`, both seconds of the day: across midnight
// when `now` is the smaller (a run that goes on into the next day).
long SecondsSince(long since, long now);

}  // namespace support
