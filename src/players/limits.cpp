/*
 * Judges whether the caller may play today's games, only make-up days, or nothing, and ends the
 * run with a full-screen message when nothing is left. CheckPlayLimits reads the caller's record
 * together with the session state and configuration. It logs and traces each verdict before
 * returning it. Each screen sets the colour, clears, beeps, prints centred lines, pauses so the
 * caller can read it, and then calls EndProgram(2).
 */
#include "players/limits.h"

#include <string>

#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/color.h"
#include "platform/cp437.h"
#include "platform/program.h"
#include "players/playerfile.h"
#include "players/trace.h"
#include "session/config.h"
#include "session/exits.h"
#include "session/log.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"

namespace players {

using platform::Blinking;
using platform::Color;

namespace {

// The games still allowed on the day being played; a day outside the month
// has none.
int GamesLeft(int day) { return day >= 1 && day <= 31 ? Player.days[day].gamesLeft : 0; }

// YOU BUSTED!! in line-drawing letters, rows 5 to 7 of the busted block.
constexpr auto kBusted1 = "  ╥  ┬ ╓──┐ ╥  ┬    ╥─┐  ╥  ┬  ╓─┐ ╓─╥─┐ ╥──┐ ╥──┐ ╥ ╥  "_cp;
constexpr auto kBusted2 = "  ╙──┤ ║  │ ║  │    ╟─┴┐ ║  │  ╙─┐   ║   ╟─   ║  │ ║ ║  "_cp;
constexpr auto kBusted3 = "  ╙──┘ ╙──┘ ╙──┘    ╨──┘ ╙──┘ ╙──┘   ╨   ╨──┘ ╨──┘ o o  "_cp;
// Each row is 56 cells, the width of the blank rows, so the block drawn from column 12 is a
// rectangle spanning columns 12 to 67.
static_assert(kBusted1.view().size() == 56 && kBusted2.view().size() == 56 && kBusted3.view().size() == 56);

}  // namespace

PlayVerdict CheckPlayLimits() {
  const session::SessionStateRecord& s = session::SessionState;
  const session::GameConfigRecord& config = session::GameConfig;
  // Money is checked in both allowing branches, so money of zero or below gives NothingLeft even
  // with games left: 3 games left and 0 money falls through to the end.
  const std::int32_t money = Player.totalMoney;

  // Today's games.
  if (GamesLeft(s.PlayDay) > 0 && money > 0) {
    WritePlayStatusTrace(PlayVerdict::TodaysGames);
    return PlayVerdict::TodaysGames;
  }
  // Today's games are used up, but make-up days may still be played.
  if (Player.lastDateOn == s.TodayText && Player.daysLeft > 0 && session::TodayDay() > config.ExtraStartDay &&
      money > 0) {
    // Make-up play needs the caller already on today, days left, and today past ExtraStartDay:
    // with 20 configured, the 21st allows it but the 20th does not.
    session::LogLine(true, "User " + session::LoggedName() + " has used up all plays for today");
    WritePlayStatusTrace(PlayVerdict::MakeUpDaysOnly);
    return PlayVerdict::MakeUpDaysOnly;
  }
  // Nothing left for today.
  session::LogLine(true, "User " + session::LoggedName() + " has used up all plays for today.  Exiting...");
  // Negative money also ends here, and TurnAway then shows the limit screen, not the busted one.
  WritePlayStatusTrace(PlayVerdict::NothingLeft);
  return PlayVerdict::NothingLeft;
}

void TurnAway() {
  // ShowBustedScreen does not return, so the limit screen appears only when money is not exactly
  // zero.
  if (Player.totalMoney == 0) ShowBustedScreen();
  ShowLimitScreen();
}

void ShowLimitScreen() {
  const session::GameConfigRecord& config = session::GameConfig;
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  door::io::Beep();
  // The games count comes already as text from the configuration, while the extra-day numbers are
  // converted here.
  session::PrintAt(1, 3, Color::White, Color::Black, session::Centered("You can only play " + config.GamesPerDayText + " Games per day"));
  session::PrintAt(1, 4, Color::White, Color::Black,
                   session::Centered("and play " + support::LongToText(config.TotalExtraDays) + " extra days after the " +
                            support::LongToText(config.ExtraStartDay) + session::OrdinalSuffix(config.ExtraStartDay) +
                            " of the month"));
  session::PrintAt(1, 5, Color::White, Color::Black, session::Centered("Please try again tomorrow..."));
  session::PrintAt(1, 7, Color::Yellow, Color::Black, session::Centered(session::ReturningText()));
  session::PlaceCursor(1, 13);
  session::PauseMs(1000);
  platform::EndProgram(2);
}

void ShowBustedScreen() {
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  door::io::Beep();
  session::PrintAt(1, 2, Color::White, Color::Black, session::Centered("Sorry, " + support::CapitalizeWords(door::DoorSession.FirstName) + "..."));
  // White on background 12: a blinking red block.
  const std::string blank(56, ' ');
  // The blank rows 4 and 8 frame the three lettered rows 5 to 7 inside the red block.
  session::PrintAt(12, 4, Color::White, Blinking(Color::Red), blank);
  session::PrintAt(12, 5, Color::White, Blinking(Color::Red), kBusted1);
  session::PrintAt(12, 6, Color::White, Blinking(Color::Red), kBusted2);
  session::PrintAt(12, 7, Color::White, Blinking(Color::Red), kBusted3);
  session::PrintAt(12, 8, Color::White, Blinking(Color::Red), blank);
  session::PrintAt(1, 10, Color::White, Color::Black, session::Centered("Please try again tomorrow..."));
  session::PrintAt(1, 12, Color::Yellow, Color::Black, session::Centered(session::ReturningText()));
  // The cursor goes below the last printed row, 12.
  session::PlaceCursor(1, 13);
  session::PauseMs(2000);
  platform::EndProgram(2);
}

}  // namespace players
