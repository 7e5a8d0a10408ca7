#include "flow/flow.h"

#include <string>

#include "door/io/detect.h"
#include "door/io/door_session.h"
#include "door/io/output.h"
#include "door/setup/startup.h"
#include "flow/screens.h"
#include "keno/board.h"
#include "keno/calendar.h"
#include "keno/day.h"
#include "keno/draw.h"
#include "platform/color.h"
#include "platform/entropy.h"
#include "platform/program.h"
#include "players/limits.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "scores/maintenance.h"
#include "session/config.h"
#include "session/exits.h"
#include "session/log.h"
#include "session/pager.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"

namespace flow {

using platform::Color;

namespace {

// The log's note that this run took over a lock file left behind, naming the
// caller it was left by (a name from a broken file may hold any byte: those
// that would break the log's line become blanks).
std::string TakeOverText(std::string_view formerHolder) {
  std::string name(formerHolder);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  name = support::TrimChar(support::Trim::Both, ' ', name);
  const std::string text = "Stale lock QORKENO.USE taken over";
  return name.empty() ? text : text + " (left by " + support::CapitalizeWords(name) + ")";
}

void BlankRow23() { session::PrintAt(1, 23, Color::White, Color::Black, support::RepeatChar(79, ' ')); }

}  // namespace

void RunSession() {
  StartSession();
  if (const std::optional<players::PlayVerdict> verdict = MenuLoop()) PlayLoop(*verdict);
  CloseSession();
}

void StartSession() {
  session::SessionStateRecord& s = session::SessionState;
  platform::AddExitProc(session::ExitHandler);
  door::DoorSession.DoorTitle = session::kTitle;

  session::ReadMultiNodeSetting();
  if (session::GameConfig.MultiNode) session::CheckFileSharing();

  s.GameNumber = 0;
  // Seeded from the system's entropy, so that no caller can learn the draws.
  keno::SeedRandom(platform::RandomSeed());
  s.TodayText = session::DateText();
  s.PlayDay = static_cast<std::int16_t>(session::TodayDay());
  scores::LoadHighScores();

  const session::LockTaken lock = session::GameConfig.MultiNode ? session::LockTaken{} : session::TakeLock();

  // Both queries are always made, RIPscrip first, and answered in one round trip.
  const door::io::TerminalAnswers answers = door::io::DetectTerminal();
  s.RipDetected = answers.rip;
  s.AnsiDetected = answers.ansi;
  if (!s.RipDetected && !s.AnsiDetected) session::RefuseNoAnsi();
  // A terminal that answers the ANSI query gets the positioned, coloured
  // screens even when the drop file said no graphics (as a RIPscrip answer
  // already gets them).
  if (s.AnsiDetected) door::DoorSession.AnsiOn = 1;
  if (s.RipDetected) {
    door::io::ClearScreen();
    door::io::SendLine(kRipStart);
    door::io::ClearScreen();
  }

  players::OpenPlayerFile();
  session::ReadGameConfig();
  scores::RunMaintenance(scores::Progress::OnScreen);
  players::FindPlayer(door::DoorSession.FirstName, door::LastNameOf(door::DoorSession.UserName));

  TitleScreen();
  session::LogLine(false, support::RepeatChar(63, '-'));
  if (lock.takenOver) session::LogLine(true, TakeOverText(lock.formerHolder));
  session::LogLine(true, "User " + session::LoggedName() + " entered QOR Keno");
}

std::optional<players::PlayVerdict> MenuLoop() {
  for (;;) {
    switch (MainMenu()) {
      case MenuItem::Play: {
        const players::PlayVerdict verdict = players::CheckPlayLimits();
        if (verdict == players::PlayVerdict::NothingLeft) players::TurnAway();
        return verdict;
      }
      case MenuItem::HighScores:
        session::ViewHighScores();
        break;
      case MenuItem::Instructions:
        session::ViewInstructions();
        break;
      case MenuItem::Quit:
        if (session::AskYesNo("Quit Now?", 30, 21, Color::Red, Color::White, Color::Black)) {
          session::PrintAt(30, 21, Color::White, Color::Black, std::string(23, ' '));
          return std::nullopt;
        }
        break;
    }
  }
}

void PlayLoop(players::PlayVerdict verdict) {
  session::SessionStateRecord& s = session::SessionState;
  // With today's games used up the caller goes on to the make-up offer only.
  bool playDay = verdict == players::PlayVerdict::TodaysGames;
  if (playDay) s.GameNumber = 1;
  for (;;) {
    if (playDay) {
      keno::DrawBoardScreen();
      session::LogLine(true, "User " + session::LoggedName() + " played Games for day " + std::to_string(s.PlayDay));
      // However the day ended (its games played, or quit), the make-up offer follows.
      keno::PlayDayGames();
      scores::RefreshScores(scores::Refresh::RecordDayOfPlay);
    }
    if (s.GameNumber > 1) keno::ClearMessages();
    BlankRow23();

    // Make-up days: after the configured day of the month (today's, not the
    // day just played), while the caller has days and allowance left.
    const session::GameConfigRecord& config = session::GameConfig;
    const bool offer = session::TodayDay() > config.ExtraStartDay && s.DaysPlayed <= config.TotalExtraDays &&
                       players::Player.daysLeft > 0;
    if (!offer) return;
    if (!session::AskYesNo(support::FitRight("Would You Like To Play Make Up Days?", 45, ' '), 2, 23, Color::Green, Color::White, Color::Black)) {
      BlankRow23();
      return;
    }
    s.GameNumber = 1;
    if (!keno::ChooseMakeUpDay()) return;
    playDay = true;
  }
}

void CloseSession() {
  BlankRow23();
  if (session::AskYesNo(support::FitRight("Would You Like To View The Scores?", 45, ' '), 2, 23, Color::Magenta, Color::White, Color::Black)) {
    scores::RefreshScores(scores::Refresh::StandingsOnly);
    session::ViewHighScores();
  }
  scores::ShowCloseScreen();
  session::LogLine(true, "User " + session::LoggedName() + " exited QOR Keno normally");
  if (session::SessionState.RipDetected) {
    door::io::ClearScreen();
    door::io::SendLine(kRipEnd);
    door::io::ClearScreen();
  }
  players::ClosePlayerFile();
}

}  // namespace flow
