// A remote caller on a pseudo-terminal as the caller's line (QORKENO_COM1),
// with a real ANSI terminal emulator on the far side, while the sysop's
// terminal mirrors the session: detection, a day of games, the refusal of a
// terminal without ANSI, carrier loss, the sysop's time keys, and what the
// caller cannot do with bytes that look like sysop keys.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

// Brings the caller through detection and the title screen to the menu.
void ReachMenu(Door& door, Caller& caller) {
  ASSERT_TRUE(CallerSees(door, caller, "Press a key to continue", 23, 20000)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, " ", "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  ASSERT_TRUE(WaitUntilIdle(door, caller)) << "the door does not wait at the menu";
}

// Quits from the menu without viewing the scores; the close screen's minutes.
void QuitFromMenu(Door& door, Caller& caller) {
  ASSERT_TRUE(Press(door, caller, "q", "Quit Now? [Y]es / [N]o", 21)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "y", "Would You Like To View The Scores?", 23)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "n", "Thanks for Playing QOR Keno, John", 3)) << caller.screen().Text();
}

TEST(RemoteCaller, IsDetectedAsAnsiPlaysADayAndLeaves) {
  GameDir dir;
  ThreeGamesADay(dir);
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ReachMenu(door, caller);
  if (HasFailure()) return;
  // The query was asked, answered with a cursor-position report, and judged ANSI.
  EXPECT_NE(caller.wire().find("\x1b[6n"), std::string::npos);
  EXPECT_NE(caller.wire().find("\x1b[0;1;37;40m"), std::string::npos) << "no colour for an ANSI caller";
  // The sysop sees what the caller sees, with the connection on the status line.
  const auto mirrored = [&] {
    const Screen local = door.screen(), remote = caller.screen();
    for (int row = 1; row <= 23; ++row)
      if (local.Row(row) != remote.Row(row)) return false;
    return true;
  };
  ASSERT_TRUE(WaitUntil(door, caller, mirrored)) << door.screen().Text() << caller.screen().Text();
  EXPECT_NE(door.Row(25).find("(38400)"), std::string::npos) << door.Row(25);
  EXPECT_TRUE(dir.Exists("QORKENO.USE"));

  // A day of three games, the computer picking; a money event may take a key,
  // so each key is pressed until it has its effect.
  ASSERT_TRUE(Press(door, caller, "p", "Messages", 8)) << caller.screen().Text();
  const int settled = PlayComputerPicksUntil(door, caller, "Would You Like To View The Scores?");
  ASSERT_NE(settled, -1) << caller.screen().Text();
  EXPECT_EQ(settled, 3);
  ASSERT_TRUE(Press(door, caller, "n", "Thanks for Playing QOR Keno, John", 3)) << caller.screen().Text();
  ExpectEnd(door, 0, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  const std::string log = dir.Read("QORKENO.1");
  EXPECT_NE(log.find("User John Q Public played Games for day 7"), std::string::npos) << log;
  EXPECT_NE(log.find("User John Q Public exited QOR Keno normally"), std::string::npos) << log;
  // The last thing the caller gets is the plain colour.
  EXPECT_EQ(caller.wire().substr(caller.wire().size() - 10), "\x1b[0;37;40m");
}

TEST(RemoteCaller, WithoutAnAnswerToTheAnsiQueryIsRefused) {
  GameDir dir;
  Caller caller;
  caller.AnswerQueries(false);
  Door door(caller.DoorOptions(dir, kSessionDate));
  ASSERT_TRUE(CallerSees(door, caller, "does not support ANSI controls", 0, 20000)) << caller.screen().Text();
  EXPECT_TRUE(CallerSees(door, caller, "Returning you to QOR Demo BBS", 9)) << caller.screen().Text();
  ExpectEnd(door, 2, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  EXPECT_FALSE(dir.Exists("KENOUSER.DAT"));  // turned away before the player file
}

// The caller drops mid-game: the run ends at once with exit code 0, the lock
// file is removed and the player file is as it was before the game. (With
// 1,000 dollars no money event can come, which would be recorded at once.)
TEST(RemoteCaller, DroppingTheLineMidGameEndsTheRunAndKeepsTheRecords) {
  GameDir dir;
  records::Player john = records::Player::Starting("JOHN", "Q", "03/07/94");
  john.money = 1000;
  dir.Write("KENOUSER.DAT", records::PlayerFile({john}));
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ReachMenu(door, caller);
  if (HasFailure()) return;
  ASSERT_TRUE(Press(door, caller, "p", "Messages", 8)) << caller.screen().Text();
  const std::string records = dir.Read("KENOUSER.DAT");
  ASSERT_FALSE(records.empty());
  ASSERT_TRUE(dir.Exists("QORKENO.USE"));

  caller.Hangup();
  ExpectEnd(door, 0, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), records);
  // The sysop saw why.
  EXPECT_TRUE(door.screen().Contains("Loss of Carrier Detected!  Returning to BBS!")) << door.screen().Text();
}

// The caller's XOFF holds the door's output with no time limit; dropping the
// line still ends the run.
TEST(RemoteCaller, XoffThatNeverEndsStillEndsWithTheLine) {
  GameDir dir;
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ReachMenu(door, caller);
  if (HasFailure()) return;
  // The help file, then XOFF at once, sent when the door waits at the menu so
  // that neither is thrown away as type-ahead.
  ASSERT_TRUE(WaitUntilIdle(door, caller));
  const std::size_t shown = caller.wire().size();
  caller.Type("i\x13", &door);
  // The door takes the key (its log says so) and then sends nothing, without
  // spinning, for as long as the caller's terminal holds it.
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return dir.Read("QORKENO.1").find("viewed instructions") != std::string::npos; }));
  const double cpuBefore = ProcessCpuMs(door.pid());
  EXPECT_FALSE(WaitUntil(door, caller, [&] { return caller.wire().size() > shown; }, 1500))
      << "output went on after XOFF";
  EXPECT_LT(ProcessCpuMs(door.pid()) - cpuBefore, 300) << "the XOFF wait spins";
  caller.Hangup();
  ExpectEnd(door, 0, &caller);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

// The sysop's F7 (twice) and F6 (once) on the sysop's terminal give the caller
// five more minutes; the same key sequences from the caller change nothing.
TEST(RemoteCaller, SysopTimeKeysCountAndTheCallersLookalikesDoNot) {
  GameDir dir;
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ReachMenu(door, caller);
  if (HasFailure()) return;
  // F6 F7 F9 F10 Home Alt+D as terminals send them, and in the BIOS form.
  const std::string lookalikes = std::string("\x1b[17~\x1b[18~\x1b[18~\x1b[20~\x1b[21~\x1b[1~\x1b[[F\x1b" "d\xe4") +
                                 std::string("\0\x41\0\x41\0\x43\0\x44\0\x47\0\x20", 12);
  caller.Type(lookalikes, &door);
  // Ordinary keys after them still work: Q, then N back to the menu.
  ASSERT_TRUE(Press(door, caller, "q", "Quit Now? [Y]es / [N]o", 21)) << caller.screen().Text();
  ASSERT_TRUE(Press(door, caller, "n", [&] { return !caller.screen().Contains("Quit Now?", 21); }));
  ASSERT_TRUE(CallerSees(door, caller, "Please Choose P, H, I, or Q", 18)) << caller.screen().Text();
  EXPECT_TRUE(door.running());
  EXPECT_NE(door.Row(25).find("Time Left : 60"), std::string::npos) << door.Row(25);

  door.Send(kF7);
  door.Send(kF7);
  door.Send(kF6);
  ASSERT_TRUE(WaitUntil(door, caller, [&] { return door.Row(25).find("Time Left : 65") != std::string::npos; }))
      << door.Row(25);
  QuitFromMenu(door, caller);
  if (HasFailure()) return;
  ASSERT_TRUE(CallerSees(door, caller, "You have 65 Minutes Left", 7)) << caller.screen().Text();
  ExpectEnd(door, 0, &caller);
}

// Bad input from the line: noise and binary bytes at the prompts, and 64 KiB
// pasted at once (taken whole, the type-ahead thrown away by the game).
TEST(RemoteCaller, LineNoiseAndAHugePasteChangeNothing) {
  GameDir dir;
  Caller caller;
  Door door(caller.DoorOptions(dir, kSessionDate));
  ReachMenu(door, caller);
  if (HasFailure()) return;
  std::string noise;
  for (int b = 0; b < 256; ++b)
    if (std::string_view("PHIQYNphiqyn\x11\x13").find(static_cast<char>(b)) == std::string_view::npos)
      noise += static_cast<char>(b);
  caller.Type(noise, &door);
  caller.Type(std::string(65536, 'x'), &door);
  ASSERT_TRUE(Press(door, caller, "q", "Quit Now? [Y]es / [N]o", 21)) << caller.screen().Text();
  caller.Type(noise, &door);
  ASSERT_TRUE(Press(door, caller, "y", "Would You Like To View The Scores?", 23)) << caller.screen().Text();
  caller.Type(noise, &door);
  ASSERT_TRUE(Press(door, caller, "n", "Thanks for Playing QOR Keno, John", 3)) << caller.screen().Text();
  ExpectEnd(door, 0, &caller);
  EXPECT_TRUE(caller.screen().Contains("You have 60 Minutes Left", 7)) << caller.screen().Text();
}

// The caller's connection as the program's standard input and output
// (QORKENO_COM1=stdio): no sysop terminal, the same session.
TEST(RemoteCaller, OnStandardInputAndOutput) {
  GameDir dir;
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = kSessionDate;
  options.env = {{"QORKENO_COM1", "stdio"}};
  options.stderrToPipe = true;
  Door caller(options);  // its terminal is the caller's
  ASSERT_TRUE(caller.WaitForText("Press a key to continue", 23, 20000)) << caller.screen().Text();
  EXPECT_EQ(caller.Row(25), "") << "a status line reached the caller";
  PastTitleToMenu(caller);
  if (HasFailure()) return;
  QuitFromMenu(caller);
  if (HasFailure()) return;
  ExpectEnd(caller, 0);
  EXPECT_TRUE(caller.screen().Contains("Thanks for Playing QOR Keno, John", 3)) << caller.screen().Text();
  EXPECT_EQ(caller.stderrText(), "");
}

}  // namespace
}  // namespace e2e
