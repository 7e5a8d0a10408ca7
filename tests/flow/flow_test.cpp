// One whole local session, from start-up to the exit code, with the caller's
// keys answering the prompts as they come.
#include <gtest/gtest.h>

#include <filesystem>

#include "door/io/serial.h"
#include "keno/calendar.h"
#include "platform/files.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "players/playerfile.h"
#include "scores/highscores.h"
#include "session/config.h"
#include "session/log.h"
#include "flow/flow.h"
#include "session/state.h"
#include "session/session_fixture.h"
#include "support/text.h"

namespace {

using namespace session;
using flow::RunSession;
using flow::StartSession;
using session_test::Answer;
using session_test::Cells;
using session_test::Script;

// The configuration lines 6-12 of a game directory: log off, ten games a day.
const char* kConfig =
    "GAP\r\n.\\\r\nThe Test BBS\r\nSam Sysop\r\n0\r\n"
    "BULLETIN.ASC\r\nBULLETIN.ANS\r\n10\r\n5\r\n20\r\nNO\r\nDonated by the sysop\r\n";

class Flow : public session_test::GameDir {
 protected:
  void SetUp() override {
    session_test::GameDir::SetUp();
    session_test::WriteWholeFile("QORKENO.CFG", kConfig);
  }
};

char* kArgs[] = {const_cast<char*>("qorkeno"), const_cast<char*>("QORKENO.CFG"), const_cast<char*>("/L"), nullptr};

// main's body after door start-up: a local logon has filled DoorSession.
int RunLocalSession() {
  return platform::RunProgram(
      [](int, char**) {
        session_test::LocalLogon();
        RunSession();
      },
      3, kArgs);
}

bool ScreenShows(std::string_view text) {
  for (int row = 1; row <= 23; ++row)
    if (platform::RowText(row).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(Flow, QuitAtOnceRunsTheClosingStepsWithoutPlay) {
  std::vector<bool> lockHeld;
  std::vector<std::string> promptRows;
  Script().onPrompt = [&] {
    lockHeld.push_back(std::filesystem::exists("QORKENO.USE"));
    promptRows.push_back(platform::RowText(21).substr(29, 9) + "|" + platform::RowText(23).substr(1, 45));
  };
  platform::PushKeys("x");  // the title screen's key
  Answer({"Q", "Y", "N"});
  EXPECT_EQ(RunLocalSession(), 0);

  EXPECT_EQ(Script().prompts, 3);  // menu, quit?, view the scores?
  EXPECT_EQ(lockHeld, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(promptRows[1].substr(0, 9), "Quit Now?");
  EXPECT_EQ(promptRows[2], std::string(9, ' ') + "|" + support::FitRight("Would You Like To View The Scores?", 45, ' '));
  EXPECT_FALSE(std::filesystem::exists("QORKENO.USE"));
  EXPECT_EQ(SessionState.GameNumber, 0);  // no day was played
  EXPECT_EQ(Cells(3, 1, 79), support::FitCenter("Thanks for Playing QOR Keno, John", 79, ' '));
  EXPECT_EQ(door::DoorSession.DoorTitle, "QOR Keno v1.0");
  EXPECT_EQ(LogFileName(), "QORKENO.1");
  EXPECT_EQ(SessionState.TodayText, "03/07/94");
  EXPECT_EQ(SessionState.PlayDay, 7);
  EXPECT_EQ(scores::HighScores.jackpot, 1000);
  EXPECT_EQ(players::Player.totalMoney, 100);
}

// A drop file that says no graphics, and a remote terminal that answers: the
// ANSI answer turns the positioned, coloured screens on (as a RIPscrip answer
// already brought them, with ANSI left off). Returns what the caller got.
const char* gAnswer = nullptr;

std::string StartWithNoGraphicsAndAnswer(const char* answer) {
  gAnswer = answer;
  EXPECT_EQ(platform::RunProgram(
                [](int, char**) {
                  session_test::LocalLogon();
                  door::DoorSession.BaudRate = 2400;
                  door::DoorSession.AnsiOn = 0;
                  platform::UseScriptedLine();
                  door::io::OpenPort(1);
                  platform::PushLineInputAt(100, gAnswer);
                  platform::PushLineInputAt(5000, "x");  // the title's key
                  StartSession();
                },
                3, kArgs),
            0);
  return platform::TakeLineOutput();
}

TEST_F(Flow, AnAnsiAnswerOverridesNoGraphics) {
  const std::string line = StartWithNoGraphicsAndAnswer("\x1b[5;10R");
  EXPECT_EQ(door::DoorSession.AnsiOn, 1);
  EXPECT_TRUE(SessionState.AnsiDetected);
  EXPECT_NE(line.find("\x1b[23;29H\x1b[0;1;36;40m Press a key to continue"), std::string::npos)
      << "the title's prompt is not placed in colour";
}

TEST_F(Flow, ARipAnswerAloneKeepsAnsiOff) {
  const std::string line = StartWithNoGraphicsAndAnswer("RIPSCRIP015400");
  EXPECT_EQ(door::DoorSession.AnsiOn, 0);
  EXPECT_TRUE(SessionState.RipDetected);
  EXPECT_FALSE(SessionState.AnsiDetected);
  EXPECT_NE(line.find("\x1b[23;29H"), std::string::npos) << "placed by the RIPscrip path";
}

TEST_F(Flow, QuitAnsweredNoReturnsToTheMenu) {
  platform::PushKeys("x");
  Answer({"Q", "N", "I", "Ck", "Q", "Y", "N"});  // k: the key after the instructions
  EXPECT_EQ(RunLocalSession(), 0);
  // menu, quit?, menu, the pager's prompt, menu, quit?, scores?
  EXPECT_EQ(Script().prompts, 7);
}

TEST_F(Flow, QuittingTheDayGoesOnToTheClosingSteps) {
  platform::PushKeys("x");
  Answer({"P", "q", "N"});  // P at the menu; Q at the first spot of the day
  EXPECT_EQ(RunLocalSession(), 0);
  EXPECT_EQ(Script().prompts, 3);  // on the 7th no make-up days are offered
  EXPECT_EQ(SessionState.GameNumber, 2);
  EXPECT_EQ(players::Player.totalMoney, 100);
  EXPECT_TRUE(ScreenShows("Returning you to The Test BBS"));
}

// A day of two games with the log on. The generator's seed is fixed in
// tests, and before these keys it brings no money event.
TEST_F(Flow, ADayOfPlayIsLogged) {
  std::string config = kConfig;
  config.replace(config.find("\r\n10\r\n"), 6, "\r\n2\r\n");
  config.replace(config.find("NO"), 2, "YES");
  session_test::WriteWholeFile("QORKENO.CFG", config);
  platform::PushKeys("x");
  Answer({"P", "c", "x", "C", "x", "N"});
  EXPECT_EQ(RunLocalSession(), 0);
  EXPECT_EQ(Script().prompts, 6);
  EXPECT_EQ(SessionState.GameNumber, 3);

  const std::string log = session_test::ReadWholeFile("QORKENO.1");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << log;
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 6u) << log;
  EXPECT_EQ(lines[0], std::string(63, '-'));
  EXPECT_EQ(lines[1], "03/07/94 9:05:09 a.m. User John Smith entered QOR Keno");
  EXPECT_EQ(lines[2].rfind("03/07/94 ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[2].substr(lines[2].find("m. ") + 3), "User John Smith played Games for day 7");
  std::int32_t money = 100;
  for (const std::string& game : {lines[3], lines[4]}) {
    const std::string text = game.substr(game.find("m. ") + 3);
    if (text == "JOHN lost $5") {
      money -= 5;
    } else {
      ASSERT_EQ(text.rfind("JOHN won $", 0), 0u) << game;
      std::string digits;
      for (char c : text.substr(10))
        if (c != ',') digits += c;
      money += std::stoi(digits);
    }
  }
  EXPECT_EQ(players::Player.totalMoney, money);
  EXPECT_EQ(lines[5].substr(lines[5].find("m. ") + 3), "User John Smith exited QOR Keno normally");
}

TEST_F(Flow, MakeUpDaysAreOfferedAfterTheStartDay) {
  platform::UseSettableClock(1994, 3, 25, 9, 5, 9);
  std::vector<std::string> rows;
  Script().onPrompt = [&] { rows.push_back(platform::RowText(23).substr(1, 45)); };
  platform::PushKeys("x");
  Answer({"P", "q", "N", "N"});  // Q at the first spot ends the day
  EXPECT_EQ(RunLocalSession(), 0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], support::FitRight("Would You Like To Play Make Up Days?", 45, ' '));
  EXPECT_EQ(rows[3], support::FitRight("Would You Like To View The Scores?", 45, ' '));
}

std::string LockRecord(std::string_view name) {
  std::string record(41, '\0');
  record[0] = static_cast<char>(name.size());
  record.replace(1, name.size(), name);
  return record;
}

TEST_F(Flow, ALockedGameRefusesTheSecondCaller) {
  const std::string record = LockRecord("MARY JONES");
  session_test::WriteWholeFile("QORKENO.USE", record);
  platform::DosFile holder;  // Mary's run
  platform::OpenFile(holder, "QORKENO.USE", platform::openmode::ReadWriteDenyNone);
  ASSERT_TRUE(platform::LockRange(holder, 0, 1));
  platform::PushKeys("x");
  EXPECT_EQ(RunLocalSession(), 1);
  platform::AbandonFile(holder);
  EXPECT_EQ(session_test::ReadWholeFile("QORKENO.USE"), record);
  EXPECT_TRUE(ScreenShows("Mary Jones is currently playing the game."));
  EXPECT_EQ(Script().prompts, 0);
}

// The lock file of a run that was killed: the caller plays, and the log says
// whose lock was taken over (bytes of a broken name that would break the
// log's line left out).
TEST_F(Flow, ALockFileLeftBehindIsTakenOverAndLogged) {
  std::string config = kConfig;
  config.replace(config.find("NO"), 2, "YES");
  session_test::WriteWholeFile("QORKENO.CFG", config);
  for (const auto& [left, logged] :
       {std::pair<std::string, std::string>{LockRecord("MARY JONES"), "Stale lock QORKENO.USE taken over (left by Mary Jones)"},
        {LockRecord("\tMARY\nJONES"), "Stale lock QORKENO.USE taken over (left by Mary Jones)"},
        {"", "Stale lock QORKENO.USE taken over"}}) {
    SCOPED_TRACE(logged);
    session_test::WriteWholeFile("QORKENO.USE", left);
    std::filesystem::remove("QORKENO.1");
    platform::PushKeys("x");
    Answer({"Q", "Y", "N"});
    EXPECT_EQ(RunLocalSession(), 0);
    EXPECT_FALSE(std::filesystem::exists("QORKENO.USE"));
    const std::string log = session_test::ReadWholeFile("QORKENO.1");
    EXPECT_EQ(log.substr(0, 65), std::string(63, '-') + "\r\n");
    EXPECT_NE(log.find("03/07/94 9:05:09 a.m. " + logged + "\r\n03/07/94 9:05:09 a.m. User John Smith entered"),
              std::string::npos)
        << log;
  }
}

TEST_F(Flow, AnUnansweredMenuEndsByTheIdleGuardAndFreesTheLock) {
  platform::PushKeys("x");
  EXPECT_EQ(RunLocalSession(), 0);
  EXPECT_TRUE(ScreenShows("Keyboard input time has expired!"));
  EXPECT_FALSE(std::filesystem::exists("QORKENO.USE"));
}

}  // namespace
