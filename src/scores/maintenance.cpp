#include "scores/maintenance.h"

#include <string>

#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/color.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "session/config.h"
#include "session/exits.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"

namespace scores {

using platform::Color;

namespace {

void CenteredAt(int row, Color fore, std::string_view text) {
  session::PrintAt(1, row, fore, Color::Black, session::Centered(text));
}

// Characters pos..pos+len-1 (from 1) of a text, as far as it reaches.
std::string Piece(std::string_view s, std::size_t pos, std::size_t len) {
  if (pos > s.size()) return "";
  return std::string(s.substr(pos - 1, len));
}

// The day of the month (characters 4-5) differs from the last daily pass.
bool DailyDue() { return Piece(session::SessionState.TodayText, 4, 2) != Piece(HighScores.dayDate, 4, 2); }

// The month (characters 1-2) differs from the last monthly pass.
bool MonthlyDue() { return Piece(session::SessionState.TodayText, 1, 2) != Piece(HighScores.monthDate, 1, 2); }

void StartMessage(Progress progress, std::string_view text) {
  if (progress == Progress::Silent) return;
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  CenteredAt(3, Color::Yellow, text);
}

void DoneMessage(Progress progress, std::string_view text) {
  if (progress == Progress::OnScreen) CenteredAt(5, Color::Yellow, text);
}

// Broke players get new money.
void DailyPass(Progress progress) {
  StartMessage(progress, "Performing Daily Maintenance Activities... Please wait.");
  players::DailyMoneyReset();
  HighScores.dayDate = session::SessionState.TodayText;
  SaveHighScores();
  DoneMessage(progress, "All Done With Daily Maintenance!!!");
}

// A new competition: every player reset, the month's leader rolled into the
// standings, both bulletins rewritten with an empty table.
void MonthlyPass(Progress progress) {
  StartMessage(progress, "Performing Monthly Maintenance Activities... Please wait.");
  LoadHighScores();
  players::MonthlyPlayerReset();
  CloseMonthScores();
  SaveHighScores();
  RewriteBulletins();
  DoneMessage(progress, "All Done With Monthly Maintenance!!!");
}

}  // namespace

// The daily pass, then the monthly pass, each when its date piece has changed
// since it last ran. In multi-node mode the passes run under the player file's
// header lock with HISCORE.DAT read again and each decision taken again, so a
// node that started at the same moment as another never repeats a pass the
// other has finished (a second monthly pass would wipe play recorded since).
// A run that ends inside a pass leaves the date unchanged, and the next run
// performs the whole pass again.
PassesDone RunMaintenance(Progress progress) {
  PassesDone done;
  if (!DailyDue() && !MonthlyDue()) return done;
  if (session::GameConfig.MultiNode) {
    LockStandings();
    LoadHighScores();
  }
  done.daily = DailyDue();
  if (done.daily) DailyPass(progress);
  done.monthly = MonthlyDue();
  if (done.monthly) MonthlyPass(progress);
  UnlockStandings();
  return done;
}

void ShowCloseScreen() {
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  CenteredAt(3, Color::White, "Thanks for Playing QOR Keno, " + support::CapitalizeWords(door::DoorSession.FirstName));
  CenteredAt(5, Color::Green, "Please wait... Writing High Score Bulletins");
  // The caller's record was saved after each day of play; only the bulletins
  // are brought up to date, unless an existing one was rewritten in this run.
  if (!BulletinsWritten) RefreshScores(Refresh::StandingsOnly);
  CenteredAt(7, Color::Green, "You have " + std::to_string(door::DoorSession.TimeLimit) + " Minutes Left");
  CenteredAt(10, Color::LightCyan, session::ReturningText());
  session::PlaceCursor(1, 13);
}

}  // namespace scores
