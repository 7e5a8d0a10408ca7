// The make-up days calendar: the current month drawn with each day marked
// playable ("o") or not ("x"), and the prompt for the day to make up.
#pragma once

namespace keno {

// Logs, draws the calendar and asks for a day: a playable day becomes
// SessionState.PlayDay; "99" ends the play instead.
void ChooseMakeUpDay();
// firstWeekday: 1 = Sunday .. 7 = Saturday.
void DrawCalendar(int month, int year, int firstWeekday, int days);
int DaysInMonth(int month, int year);

}  // namespace keno
