/*
 * Gives the door its local date and time, a millisecond monotonic count, PC-style timer ticks and
 * sleeping, and offers a settable clock in place of the system one. UseSettableClock fixes a start
 * time and zeroes a millisecond offset. From then on, dates, times and the monotonic count all
 * come from that base and offset, and Sleep and AdvanceClock move the offset instead of waiting.
 * UseSystemClock returns to the real clock.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#include "platform/program.h"
#include "platform/terminal.h"

namespace platform {

namespace {

bool settable = false;
std::time_t settableBase = 0;    // the settable clock's start, seconds since the epoch
std::int64_t settableOffset = 0;  // milliseconds it has moved since

std::tm LocalNow() {
  std::time_t t = settable ? settableBase + static_cast<std::time_t>(settableOffset / 1000) : std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

CalendarDate Today() {
  const std::tm tm = LocalNow();
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

TimeOfDay Now() {
  const std::tm tm = LocalNow();
  return {tm.tm_hour, tm.tm_min, tm.tm_sec};
}

long SecondsOfDay() {
  const TimeOfDay t = Now();
  return t.hour * 3600L + t.minute * 60L + t.second;
}

std::int64_t MonotonicMs() {
  if (settable) return settableOffset;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::uint16_t BiosTicks() {
  // 1193180 / 65536 ticks a second, about 18.2.
  const std::int64_t ms = MonotonicMs();
  // For example, 1000 ms gives 1193180000 / 65536000 = 18 ticks; the count wraps at 65536.
  return static_cast<std::uint16_t>((ms * 1193180LL) / (65536LL * 1000LL));
}

void Sleep(unsigned ms) {
  if (settable) {
    settableOffset += ms;
    return;
  }
  // Pending screen output is shown before blocking. When a signal interrupts the sleep,
  // termination is checked and the remaining time is slept.
  PresentScreen();
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) {
    CheckTerminate();
    req = rem;
  }
}

void UseSettableClock(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // With -1, mktime decides whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  settableBase = std::mktime(&tm);
  settableOffset = 0;
  settable = true;
}

void AdvanceClock(std::int64_t ms) { settableOffset += ms; }

bool SettableClockActive() { return settable; }

void UseSystemClock() { settable = false; }

}  // namespace platform
