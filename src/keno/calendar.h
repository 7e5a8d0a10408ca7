// The make-up days calendar: the current month drawn with each day marked
// playable ("o") or not ("x"), and the prompt for the day to make up.
#pragma once

namespace keno {

// Logs, draws the calendar and asks for a day: a playable day becomes
// SessionState.PlayDay and counts among the days played (true); "99" leaves
// the calendar with no day (false).
bool ChooseMakeUpDay();
// firstWeekday: 1 = Sunday .. 7 = Saturday.
void DrawCalendar(int month, int year, int firstWeekday, int days);
int DaysInMonth(int month, int year);

}  // namespace keno
