// Steps the end-to-end tests take again and again: the local session a sysop
// starts on a fixed date, the caller's way from the name prompt to the main
// menu and back out, the end of a run (ExpectEnd, the one check of it every
// test makes), and the demo configuration changed to three games a day.
//
// The steps assert as they go; a test calls `if (HasFailure()) return;` after
// one whose failure leaves nothing more to check.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <optional>
#include <string>

#include "e2e/harness.h"

namespace e2e {

// The end of a run: the program ends within `ms` with exit code `code`, the
// door's terminal and, when there is one, the caller's line read meanwhile (the
// close screen may first rewrite the bulletins, hence the long wait). A
// failure shows the screen the run stood at and what came on standard error.
inline void ExpectEnd(Door& door, int code, Caller* caller = nullptr, int ms = 20000) {
  const std::optional<int> ended = WaitForEnd(door, caller, ms);
  const auto shown = [&] { return (caller != nullptr ? caller->screen() : door.screen()).Text() + door.stderrText(); };
  ASSERT_TRUE(ended.has_value()) << "the program runs on\n" << shown();
  EXPECT_EQ(*ended, code) << shown();
}

// The same for a program in tmux, whose pane keeps the last picture.
inline void ExpectEnd(TmuxSession& tmux, int code, int ms = kDeadlineMs) {
  const std::optional<int> ended = tmux.WaitForExit(ms);
  ASSERT_TRUE(ended.has_value()) << "the program runs on\n" << testing::PrintToString(tmux.Capture());
  EXPECT_EQ(*ended, code) << testing::PrintToString(tmux.Capture());
}

// The date sessions run on unless a test needs another, so that nothing
// depends on the day the tests run.
inline constexpr const char* kSessionDate = "1994-03-07 09:05:09";

// A local session as the README starts it, `qorkeno QORKENO.CFG /L` in the
// game directory, with the clock set by libfaketime at `date`.
inline RunOptions LocalSession(const GameDir& dir, const std::string& date = kSessionDate) {
  RunOptions options = InGameDir(dir, {"QORKENO.CFG", "/L"});
  options.fakeDate = date;
  return options;
}

// The demo game directory with `games` games a day (instead of 10), in
// multi-node mode when asked.
inline void GamesADay(const GameDir& dir, int games, bool multiNode = false) {
  std::string config = dir.Read("QORKENO.CFG");
  const std::size_t at = config.find("\r\n10\r\n");
  ASSERT_NE(at, std::string::npos) << config;
  config.replace(at, 6, "\r\n" + std::to_string(games) + "\r\n");
  dir.Write("QORKENO.CFG", multiNode ? config + "MULTINODE\r\n" : config);
}

// The demo game directory with three games a day.
inline void ThreeGamesADay(const GameDir& dir) { GamesADay(dir, 3); }

// The caller gives a name at the first prompt.
inline void LogOn(Door& door, const std::string& name = "Jane Doe") {
  ASSERT_TRUE(door.WaitForText("Please enter your name:")) << door.screen().Text();
  door.Send(name + "\r");
}

// From the title screen on to the main menu.
inline void PastTitleToMenu(Door& door) {
  ASSERT_TRUE(door.WaitForText("Press a key to continue", 23)) << door.screen().Text();
  ASSERT_TRUE(door.WaitUntilIdle());
  door.Send(" ");
  ASSERT_TRUE(door.WaitForText("Please Choose P, H, I, or Q", 18)) << door.screen().Text();
  // The menu is whole and the door waits for its key: a key sent now counts.
  ASSERT_TRUE(door.WaitUntilIdle()) << "the door does not wait at the menu";
}

// Logs on and goes on past the title screen to the main menu.
inline void ReachMenu(Door& door, const std::string& name = "Jane Doe") {
  LogOn(door, name);
  if (testing::Test::HasFatalFailure()) return;
  PastTitleToMenu(door);
}

// While Jane Doe plays in single-node mode, a second caller in the same game
// directory is told who is playing and is back at the BBS with exit code 1;
// the lock file stays.
inline void ExpectSecondCallerRefused(const GameDir& dir) {
  Door second(LocalSession(dir));
  LogOn(second, "Bob Smith");
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(second.WaitForText("Jane Doe is currently playing the game.", 4)) << second.screen().Text();
  ExpectEnd(second, 1);
  EXPECT_TRUE(dir.Exists("QORKENO.USE"));
}

// The caller quits from the main menu: Q, Yes, and No to the scores.
inline void QuitFromMenu(Door& door) {
  // Keys typed ahead of a prompt are thrown away: each goes when the door waits.
  ASSERT_TRUE(door.WaitUntilIdle());
  door.Send("q");
  ASSERT_TRUE(door.WaitForText("Quit Now? [Y]es / [N]o", 21)) << door.screen().Text();
  ASSERT_TRUE(door.WaitUntilIdle());
  door.Send("y");
  ASSERT_TRUE(door.WaitForText("Would You Like To View The Scores?", 23)) << door.screen().Text();
  ASSERT_TRUE(door.WaitUntilIdle());
  door.Send("n");
}

// The sysop's terminal is back in its normal (cooked, echoing) mode.
inline void ExpectTerminalRestored(const Door& door) {
  termios mode{};
  ASSERT_EQ(tcgetattr(door.masterFd(), &mode), 0);
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_lflag & ECHO);
}

// The sysop's F9 ends the door with exit code 0 and leaves the terminal as it was.
inline void EndWithF9(Door& door) {
  door.Send(kF9);
  ExpectEnd(door, 0);
  if (testing::Test::HasFatalFailure()) return;
  ExpectTerminalRestored(door);
}

}  // namespace e2e
