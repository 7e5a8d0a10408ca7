#include "support/dates.h"

namespace support {

std::int32_t DayNumber(int year, int month, int day) {
  // Julian day number of a Gregorian date, counted from a year that starts in March.
  if (month <= 2) {
    month += 12;
    year -= 1;
  }
  const std::int32_t m = month - 3;
  const std::int32_t cent = year / 100;
  const std::int32_t yr = year % 100;
  return (146097 * cent) / 4 + (1461 * yr) / 4 + (153 * m + 2) / 5 + day + 1721119;
}

int WeekDay(int year, int month, int day) { return static_cast<int>((DayNumber(year, month, day) + 1) % 7) + 1; }

bool IsLeapYear(int year) { return year % 4 == 0; }

long SecondsSince(long since, long now) {
  constexpr long kSecondsPerDay = 86400;
  return now >= since ? now - since : now + kSecondsPerDay - since;
}

}  // namespace support
