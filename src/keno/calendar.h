// The make-up days calendar.
#pragma once

namespace keno {

void ChooseMakeUpDay();
void DrawCalendar(int month, int year, int firstWeekday, int days);
int DaysInMonth(int month, int year);

}  // namespace keno
