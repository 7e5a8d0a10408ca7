/*
 * Draws the current month as a boxed grid of day cells and reads a make-up day from the caller.
 * ChooseMakeUpDay takes today's date, gets the month length from DaysInMonth and the weekday of
 * the 1st, and draws the grid with DrawCalendar. It then repeats the prompt until a playable day
 * or 99 is entered. The drawing and the check of an entry both use Playable, so the "o" and "x"
 * marks follow the same test the prompt applies. A chosen day is left in SessionState.PlayDay for
 * the play that follows.
 */
#include "keno/calendar.h"

#include <string>

#include "door/io/lineinput.h"
#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/color.h"
#include "platform/cp437.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "session/log.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/dates.h"
#include "support/text.h"

namespace keno {

using platform::Color;

namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// February is 28 here; DaysInMonth supplies 29 in a leap year.
constexpr int kDaysPerMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr Color kFrameColor = Color::LightCyan;
// Twenty-two spaces after a carriage return put the next character at column 23, where PlaceCursor
// starts the other rows of the frame.
const std::string kIndent(22, ' ');

// A day may be made up when it has not been saved yet and is not after today.
bool Playable(int day) { return players::Player.days[day].played != 1 && day <= session::TodayDay(); }

// Sets the frame colour each time, because the day numbers and headings change the colour between
// pieces of the frame.
void Frame(std::string_view text) {
  session::ApplyColor(kFrameColor, Color::Black);
  door::io::SendText(text);
}

// A wrong entry: the message on row 22, a pause, then the message wiped.
void Complain(std::string_view message) {
  door::io::Beep();
  session::PrintAt(30, 22, Color::LightRed, Color::Black, message);
  session::PauseMs(1500);
  session::PrintAt(30, 22, Color::White, Color::Black, std::string(message.size(), ' '));
}

}  // namespace

// Returns 0 for a month outside 1-12; DrawCalendar then draws a grid with no numbered days.
int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && support::IsLeapYear(year)) return 29;
  return kDaysPerMonth[month - 1];
}

void DrawCalendar(int month, int year, int firstWeekday, int days) {
  const std::string name = month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
  session::PlaceCursor(23, 2);
  session::ApplyColor(Color::White, Color::Black);
  door::io::SendLine(std::string(14, ' ') + name + " " + std::to_string(year));

  session::PlaceCursor(23, 3);
  session::ApplyColor(kFrameColor, Color::Black);
  door::io::SendLine("┌──────────────────────────────────┐"_cp);
  session::PlaceCursor(23, 4);
  Frame("│ "_cp);
  session::ApplyColor(Color::White, Color::Black);
  door::io::SendText("S    M    Tu   W    Th   F    S  ");
  session::ApplyColor(kFrameColor, Color::Black);
  door::io::SendLine("│"_cp);
  session::PlaceCursor(23, 5);
  door::io::SendLine("├────┬────┬────┬────┬────┬────┬────┤"_cp);

  session::PlaceCursor(23, 6);
  Frame("│"_cp);
  // Blank cells fill the weekdays before the 1st: with firstWeekday 4 (Wednesday), three of them.
  for (int w = 1; w < firstWeekday; ++w) Frame("    │"_cp);
  int weekday = firstWeekday;
  // weekday steps through 1..7 and wraps from 7 back to 1, so each Sunday other than the 1st
  // begins a new row.
  for (int d = 1; d <= days; ++d, weekday = weekday % 7 + 1) {
    if (weekday == 1 && d != 1) {
      // The next week two screen rows lower, again at column 23.
      Frame("\n\r");
      door::io::SendLine(kIndent + std::string("├────┼────┼────┼────┼────┼────┼────┤"_cp));
      door::io::SendText(kIndent + std::string("│"_cp));
    }
    const bool playable = Playable(d);
    session::ApplyColor(playable ? Color::LightGreen : Color::LightRed, Color::Black);
    // A cell is four characters between bars: day 7 becomes " 7 o" or " 7 x".
    door::io::SendText(support::FitRight(std::to_string(d), 2, ' ') + (playable ? " o" : " x"));
    Frame("│"_cp);
  }
  // Pads the last week out to Saturday. After a 30-day month starting on Wednesday, weekday ends
  // at 6 and two blank cells follow. With no days, the row keeps only the leading blanks.
  if (days > 0)
    for (int w = weekday; w != 1; w = w % 7 + 1) Frame("    │"_cp);

  Frame("\n\r");
  door::io::SendLine(kIndent + std::string("└────┴────┴────┴────┴────┴────┴────┘"_cp));
  session::PrintAt(26, 18, Color::LightRed, Color::Black, "x means the day is not playable");
  session::PrintAt(21, 19, Color::LightGreen, Color::Black, "o means the day is available to be played");
}

bool ChooseMakeUpDay() {
  session::SessionStateRecord& s = session::SessionState;
  const platform::CalendarDate today = platform::Today();
  const int days = DaysInMonth(today.month, today.year);
  const int first = support::WeekDay(today.year, today.month, 1);

  session::LogLine(true, "User " + session::LoggedName() + " displayed make up days calendar");
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  DrawCalendar(today.month, today.year, first, days);

  for (;;) {
    // Blanks the previous answer before the cursor returns to the input field.
    session::PrintAt(50, 20, Color::White, Color::Black, "   ");
    session::PrintAt(30, 20, Color::White, Color::Black, "Enter Make Up Day > ");
    session::PrintAt(30, 21, Color::White, Color::Black, "Enter 99 to exit");
    session::PlaceCursor(50, 20);
    const std::string line = door::io::ReadLine();
    // Checked before parsing, so 99 leaves even though no month has that day.
    if (line == "99") return false;
    const int n = support::TextToInt(line);
    if (n < 1 || n > days) {
      Complain("Invalid day entered!");
      continue;
    }
    if (!Playable(n)) {
      Complain("You cannot play that day!");
      continue;
    }
    s.PlayDay = static_cast<std::int16_t>(n);
    break;
  }
  scores::BulletinsWritten = false;  // the closing step writes the bulletins again
  // Counted only when a day was chosen; leaving with 99 changes neither PlayDay nor this count.
  ++s.DaysPlayed;
  return true;
}

}  // namespace keno
