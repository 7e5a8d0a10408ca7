// One whole local session, from start-up to the exit code, with the caller's
// keys answering the prompts as they come.
#include <gtest/gtest.h>

#include <filesystem>

#include "keno/calendar.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "session/config.h"
#include "session/flow.h"
#include "session/state.h"
#include "session_fixture.h"
#include "support/text.h"

namespace {

using namespace session;
using session_test::Answer;
using session_test::Cells;
using session_test::Script;

// Each flow test starts in a fresh game directory with a local caller and the default clock.
class Flow : public session_test::GameDir {};

char* kArgs[] = {const_cast<char*>("qorkeno"), const_cast<char*>("QORKENO.CFG"), const_cast<char*>("/L"), nullptr};

// main's body after door start-up: a local logon has filled DoorSession.
int RunLocalSession() {
  // Returns the code the whole run ended with.
  return platform::RunProgram(
      [](int, char**) {
        session_test::LocalLogon();
        RunSession();
      },
      3, kArgs);
}

// Searches rows 1 to 23, the window the fixture sets.
bool ScreenShows(std::string_view text) {
  for (int row = 1; row <= 23; ++row)
    if (platform::RowText(row).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(Flow, QuitAtOnceRunsTheClosingStepsWithoutPlay) {
  std::vector<bool> lockHeld;
  std::vector<std::string> promptRows;
  // At each prompt, records whether the lock file exists, together with the prompt text on row 21
  // and on row 23.
  Script().onPrompt = [&] {
    lockHeld.push_back(std::filesystem::exists("QORKENO.USE"));
    promptRows.push_back(platform::RowText(21).substr(29, 9) + "|" + platform::RowText(23).substr(1, 45));
  };
  // The title screen's key is pushed as type-ahead. Each answer after it is typed only when a
  // prompt waits.
  platform::PushKeys("x");  // the title screen's key
  Answer({"Q", "Y", "N"});
  EXPECT_EQ(RunLocalSession(), 0);

  EXPECT_EQ(Script().prompts, 3);  // menu, quit?, view the scores?
  // The lock is held through all three prompts and is gone once the run ends.
  EXPECT_EQ(lockHeld, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(promptRows[1].substr(0, 9), "Quit Now?");
  // The scores question is right-aligned in 45 columns on row 23, and row 21 has been blanked by
  // then.
  EXPECT_EQ(promptRows[2], std::string(9, ' ') + "|" + support::FitRight("Would You Like To View The Scores?", 45, ' '));
  EXPECT_FALSE(std::filesystem::exists("QORKENO.USE"));
  // No game was played. The date, day 7 and the log name "QORKENO.1" come from the default clock
  // and from node 1.
  EXPECT_EQ(SessionState.GameNumber, 0);
  EXPECT_TRUE(SessionState.Done);
  EXPECT_EQ(Cells(3, 1, 79), support::FitCenter("Thanks for Playing QOR Keno, John", 79, ' '));
  EXPECT_EQ(door::DoorSession.DoorTitle, "QOR Keno v1.0");
  EXPECT_EQ(SessionState.LogFileName, "QORKENO.1");
  EXPECT_EQ(SessionState.TodayText, "03/07/94");
  EXPECT_EQ(SessionState.PlayDay, 7);
  EXPECT_EQ(SessionState.Jackpot, 1000);
  EXPECT_EQ(SessionState.Money, 100);
}

TEST_F(Flow, QuitAnsweredNoReturnsToTheMenu) {
  platform::PushKeys("x");
  Answer({"Q", "N", "I", "Ck", "Q", "Y", "N"});  // k: the key after the instructions
  EXPECT_EQ(RunLocalSession(), 0);
  // menu, quit?, menu, the pager's prompt, menu, quit?, scores?
  EXPECT_EQ(Script().prompts, 7);
}

TEST_F(Flow, PlayingADayGoesOnToTheClosingSteps) {
  platform::PushKeys("x");
  Answer({"Pk", "N"});  // P at the menu; k ends the day's screen
  EXPECT_EQ(RunLocalSession(), 0);
  EXPECT_EQ(Script().prompts, 2);  // on the 7th no make-up days are offered
  // The single day played counts as one game.
  EXPECT_EQ(SessionState.GameNumber, 1);
  EXPECT_TRUE(ScreenShows("Returning you to The Test BBS"));
}

TEST_F(Flow, MakeUpDaysAreOfferedAfterTheStartDay) {
  // The 25th lies after the start day, so one extra prompt appears: the make-up days question,
  // before the scores question.
  platform::UseSettableClock(1994, 3, 25, 9, 5, 9);
  std::vector<std::string> rows;
  Script().onPrompt = [&] { rows.push_back(platform::RowText(23).substr(1, 45)); };
  platform::PushKeys("x");
  Answer({"Pk", "N", "N"});
  EXPECT_EQ(RunLocalSession(), 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], support::FitRight("Would You Like To Play Make Up Days?", 45, ' '));
  EXPECT_EQ(rows[2], support::FitRight("Would You Like To View The Scores?", 45, ' '));
}

// The run is refused before any prompt, ends with code 1, and leaves the record untouched.
TEST_F(Flow, ALockedGameRefusesTheSecondCaller) {
  std::string record(41, '\0');
  record[0] = 10;
  record.replace(1, 10, "MARY JONES");
  session_test::WriteWholeFile("QORKENO.USE", record);
  platform::PushKeys("x");
  EXPECT_EQ(RunLocalSession(), 1);
  EXPECT_EQ(session_test::ReadWholeFile("QORKENO.USE"), record);
  EXPECT_TRUE(ScreenShows("Mary Jones is currently playing the game."));
  EXPECT_EQ(Script().prompts, 0);
}

// No answers are queued, so the menu's wait runs out. The run still ends with 0 and removes the
// lock.
TEST_F(Flow, AnUnansweredMenuEndsByTheIdleGuardAndFreesTheLock) {
  platform::PushKeys("x");
  EXPECT_EQ(RunLocalSession(), 0);
  EXPECT_TRUE(ScreenShows("Keyboard input time has expired!"));
  EXPECT_FALSE(std::filesystem::exists("QORKENO.USE"));
}

}  // namespace
