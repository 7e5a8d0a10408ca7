#include "flow/flow.h"

#include <string>

#include "door/io/detect.h"
#include "door/io/output.h"
#include "door/io/door_session.h"
#include "keno/board.h"
#include "keno/calendar.h"
#include "keno/day.h"
#include "keno/draw.h"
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
#include "session/prompts.h"
#include "flow/screens.h"
#include "session/pager.h"
#include "session/state.h"
#include "support/text.h"

namespace flow {

namespace {

// The caller's name as every "User ..." log line writes it.
std::string LoggedName() { return support::CapitalizeWords(door::DoorSession.UserName); }

// Today's day of the month, from characters 4-5 of the date text.
int TodayDay() { return support::TextToInt(session::SessionState.TodayText.substr(3, 2)); }

// The log's note that this run took over a lock file left behind, naming the
// caller it was left by (a name from a broken file may hold any byte: those
// that would break the log's line become blanks).
std::string TakeOverText(std::string_view formerHolder) {
  std::string name(formerHolder);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  name = support::TrimChar('B', ' ', name);
  const std::string text = "Stale lock QORKENO.USE taken over";
  return name.empty() ? text : text + " (left by " + support::CapitalizeWords(name) + ")";
}

void BlankRow23() { session::PrintAt(1, 23, 15, 0, support::RepeatChar(79, ' ')); }

}  // namespace

void RunSession() {
  StartSession();
  MenuLoop();
  PlayLoop();
  CloseSession();
}

void StartSession() {
  platform::AddExitProc(session::ExitHandler);
  door::DoorSession.DoorTitle = session::kTitle;

  session::SessionState.MultiNode = session::ReadMultiNodeSetting();
  if (session::SessionState.MultiNode) session::CheckFileSharing();

  session::SessionState.Done = false;
  session::SessionState.LeaveMenu = false;
  session::SessionState.LeavePlay = false;
  session::SessionState.NoPlayToday = false;
  session::SessionState.GameNumber = 0;
  // Seeded from the system's entropy, so that no caller can learn the draws.
  keno::SeedRandom(platform::RandomSeed());
  session::SessionState.TodayText = session::DateText();
  session::SessionState.PlayDay = static_cast<std::int16_t>(TodayDay());
  session::SessionState.LogFileName = "QORKENO." + std::to_string(door::DoorSession.NodeNumber);
  scores::LoadHighScores();
  session::SessionState.Jackpot = scores::HighScores.jackpot;

  const session::LockTaken lock = session::SessionState.MultiNode ? session::LockTaken{} : session::TakeLock();

  // Both queries are always made, RIPscrip first, and answered in one round trip.
  const door::io::TerminalAnswers answers = door::io::DetectTerminal();
  session::SessionState.RipDetected = answers.rip;
  session::SessionState.AnsiDetected = answers.ansi;
  if (!session::SessionState.RipDetected && !session::SessionState.AnsiDetected) session::RefuseNoAnsi();
  // A terminal that answers the ANSI query gets the positioned, coloured
  // screens even when the drop file said no graphics (as a RIPscrip answer
  // already gets them).
  if (session::SessionState.AnsiDetected) door::DoorSession.AnsiOn = 1;
  if (session::SessionState.RipDetected) {
    door::io::ClearScreen();
    door::io::SendLine(kRipStart);
    door::io::ClearScreen();
  }

  players::OpenPlayerFile();
  session::ReadGameConfig();
  scores::RunMaintenance();
  players::FindPlayer(door::DoorSession.FirstName, support::TakeWords(2, 1, door::DoorSession.UserName));
  session::SessionState.Money = players::Player.totalMoney;

  TitleScreen();
  session::LogLine(false, support::RepeatChar(63, '-'));
  if (lock.takenOver) session::LogLine(true, TakeOverText(lock.formerHolder));
  session::LogLine(true, "User " + LoggedName() + " entered QOR Keno");
}

void MenuLoop() {
  while (!session::SessionState.LeaveMenu) {
    MainMenu();
    switch (session::SessionState.MenuChoice) {
      case 'P':
        players::CheckPlayLimits();
        // With today's games used up the caller goes on to the make-up offer only.
        if (!session::SessionState.NoPlayToday) session::SessionState.GameNumber = 1;
        session::SessionState.LeaveMenu = true;
        break;
      case 'H':
        session::ViewHighScores();
        break;
      case 'I':
        session::ViewInstructions();
        break;
      case 'Q':
        if (session::AskYesNo("Quit Now?", 30, 21, 4, 15, 0)) {
          session::PrintAt(30, 21, 15, 0, std::string(23, ' '));
          session::SessionState.Done = true;
          session::SessionState.LeavePlay = true;
          session::SessionState.LeaveMenu = true;
        }
        break;
      default:
        break;
    }
  }
}

void PlayLoop() {
  while (!session::SessionState.LeavePlay) {
    if (!session::SessionState.NoPlayToday) {
      keno::DrawBoardScreen();
      session::LogLine(true, "User " + LoggedName() + " played Games for day " + std::to_string(session::SessionState.PlayDay));
      keno::PlayDayGames();
      scores::RefreshScores("");
      session::SessionState.NoPlayToday = false;
    }
    if (session::SessionState.GameNumber > 1) keno::ClearMessages();
    BlankRow23();

    // Make-up days: after the configured day of the month (today's, not the
    // day just played), while the caller has days and allowance left.
    const bool offer = TodayDay() > session::GameConfig.ExtraStartDay &&
                       session::SessionState.DaysPlayed <= session::GameConfig.TotalExtraDays && players::Player.daysLeft > 0;
    if (offer) {
      if (session::AskYesNo(support::FitRight("Would You Like To Play Make Up Days?", 45, ' '), 2, 23, 2, 15, 0)) {
        session::SessionState.GameNumber = 1;
        keno::ChooseMakeUpDay();
      } else {
        BlankRow23();
        session::SessionState.Done = true;
        session::SessionState.LeavePlay = true;
      }
    } else {
      session::SessionState.Done = true;
      session::SessionState.LeavePlay = true;
    }
  }
}

void CloseSession() {
  BlankRow23();
  if (session::AskYesNo(support::FitRight("Would You Like To View The Scores?", 45, ' '), 2, 23, 5, 15, 0)) {
    scores::RefreshScores("NOUSERUPDATE");
    session::ViewHighScores();
  }
  scores::ShowCloseScreen();
  session::LogLine(true, "User " + LoggedName() + " exited QOR Keno normally");
  if (session::SessionState.RipDetected) {
    door::io::ClearScreen();
    door::io::SendLine(kRipEnd);
    door::io::ClearScreen();
  }
  players::ClosePlayerFile();
}

}  // namespace flow
