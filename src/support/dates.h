// Date arithmetic for the make-up calendar: a day number, the weekday, and the
// leap-year test (every fourth year, with no century rule).
#pragma once

#include <cstdint>

namespace support {

std::int32_t DayNumber(int year, int month, int day);
int WeekDay(int year, int month, int day);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);

}  // namespace support
