#include "session/flow.h"

#include <string>

#include "door/io/detect.h"
#include "door/io/output.h"
#include "door/setup/door_session.h"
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
#include "session/screens.h"
#include "session/state.h"
#include "support/text.h"

namespace session {

namespace {

// The caller's name as every "User ..." log line writes it.
std::string LoggedName() { return support::CapitalizeWords(door::DoorSession.UserName); }

// Today's day of the month, from characters 4-5 of the date text.
int TodayDay() { return support::TextToInt(SessionState.TodayText.substr(3, 2)); }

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

void BlankRow23() { PrintAt(1, 23, 15, 0, support::RepeatChar(79, ' ')); }

}  // namespace

void RunSession() {
  StartSession();
  MenuLoop();
  PlayLoop();
  CloseSession();
}

void StartSession() {
  platform::AddExitProc(ExitHandler);
  door::DoorSession.DoorTitle = kTitle;

  SessionState.MultiNode = ReadMultiNodeSetting();
  if (SessionState.MultiNode) CheckFileSharing();

  SessionState.Done = false;
  SessionState.LeaveMenu = false;
  SessionState.LeavePlay = false;
  SessionState.NoPlayToday = false;
  SessionState.GameNumber = 0;
  // Seeded from the system's entropy, so that no caller can learn the draws.
  keno::SeedRandom(platform::RandomSeed());
  SessionState.TodayText = DateText();
  SessionState.PlayDay = static_cast<std::int16_t>(TodayDay());
  SessionState.LogFileName = "QORKENO." + std::to_string(door::DoorSession.NodeNumber);
  scores::LoadHighScores();
  SessionState.Jackpot = scores::HighScores.jackpot;

  const LockTaken lock = SessionState.MultiNode ? LockTaken{} : TakeLock();

  // Both queries are always made, RIPscrip first, and answered in one round trip.
  const door::io::TerminalAnswers answers = door::io::DetectTerminal();
  SessionState.RipDetected = answers.rip;
  SessionState.AnsiDetected = answers.ansi;
  if (!SessionState.RipDetected && !SessionState.AnsiDetected) RefuseNoAnsi();
  // A terminal that answers the ANSI query gets the positioned, coloured
  // screens even when the drop file said no graphics (as a RIPscrip answer
  // already gets them).
  if (SessionState.AnsiDetected) door::DoorSession.AnsiOn = 1;
  if (SessionState.RipDetected) {
    door::io::ClearScreen();
    door::io::SendLine(kRipStart);
    door::io::ClearScreen();
  }

  players::OpenPlayerFile();
  ReadGameConfig();
  scores::RunMaintenance();
  players::FindPlayer(door::DoorSession.FirstName, support::TakeWords(2, 1, door::DoorSession.UserName));
  SessionState.Money = players::Player.totalMoney;

  TitleScreen();
  LogLine(false, support::RepeatChar(63, '-'));
  if (lock.takenOver) LogLine(true, TakeOverText(lock.formerHolder));
  LogLine(true, "User " + LoggedName() + " entered QOR Keno");
}

void MenuLoop() {
  while (!SessionState.LeaveMenu) {
    MainMenu();
    switch (SessionState.MenuChoice) {
      case 'P':
        players::CheckPlayLimits();
        // With today's games used up the caller goes on to the make-up offer only.
        if (!SessionState.NoPlayToday) SessionState.GameNumber = 1;
        SessionState.LeaveMenu = true;
        break;
      case 'H':
        ViewHighScores();
        break;
      case 'I':
        ViewInstructions();
        break;
      case 'Q':
        if (AskYesNo("Quit Now?", 30, 21, 4, 15, 0)) {
          PrintAt(30, 21, 15, 0, std::string(23, ' '));
          SessionState.Done = true;
          SessionState.LeavePlay = true;
          SessionState.LeaveMenu = true;
        }
        break;
      default:
        break;
    }
  }
}

void PlayLoop() {
  while (!SessionState.LeavePlay) {
    if (!SessionState.NoPlayToday) {
      keno::DrawBoardScreen();
      LogLine(true, "User " + LoggedName() + " played Games for day " + std::to_string(SessionState.PlayDay));
      keno::PlayDayGames();
      scores::RefreshScores("");
      SessionState.NoPlayToday = false;
    }
    if (SessionState.GameNumber > 1) keno::ClearMessages();
    BlankRow23();

    // Make-up days: after the configured day of the month (today's, not the
    // day just played), while the caller has days and allowance left.
    const bool offer = TodayDay() > GameConfig.ExtraStartDay &&
                       SessionState.DaysPlayed <= GameConfig.TotalExtraDays && players::Player.daysLeft > 0;
    if (offer) {
      if (AskYesNo(support::FitRight("Would You Like To Play Make Up Days?", 45, ' '), 2, 23, 2, 15, 0)) {
        SessionState.GameNumber = 1;
        keno::ChooseMakeUpDay();
      } else {
        BlankRow23();
        SessionState.Done = true;
        SessionState.LeavePlay = true;
      }
    } else {
      SessionState.Done = true;
      SessionState.LeavePlay = true;
    }
  }
}

void CloseSession() {
  BlankRow23();
  if (AskYesNo(support::FitRight("Would You Like To View The Scores?", 45, ' '), 2, 23, 5, 15, 0)) {
    scores::RefreshScores("NOUSERUPDATE");
    ViewHighScores();
  }
  scores::ShowCloseScreen();
  LogLine(true, "User " + LoggedName() + " exited QOR Keno normally");
  if (SessionState.RipDetected) {
    door::io::ClearScreen();
    door::io::SendLine(kRipEnd);
    door::io::ClearScreen();
  }
  players::ClosePlayerFile();
}

}  // namespace session
