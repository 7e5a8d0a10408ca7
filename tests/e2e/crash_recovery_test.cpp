// What a sysop meets after a crash, a full disk or a busy moment: a door
// killed at the menu (its lock file left behind), a shell the killed door had
// started still running, an empty player file from an earlier version, a disk
// full at the first run, and in multi-node mode a caller's record held by
// another process for a second. Each run is a local session in a copy of the
// demo game directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

using namespace records;

constexpr std::string_view kAltD = "\x1b" "d";
constexpr const char* kTakenOver = "Stale lock QORKENO.USE taken over (left by Jane Doe)";

// A caller who reaches the menu, quits, and ends with exit code 0.
void PlayerComesAndGoes(const GameDir& dir, const std::string& name) {
  Door door(LocalSession(dir));
  ReachMenu(door, name);
  if (testing::Test::HasFatalFailure()) return;
  QuitFromMenu(door);
  if (testing::Test::HasFatalFailure()) return;
  ExpectEnd(door, 0);
}

// The door is killed at the menu (SIGKILL: its exit handler never runs) and
// leaves QORKENO.USE behind. While it ran, a second caller was refused; the
// next caller after it plays, and the log says the lock was taken over.
TEST(CrashRecovery, KilledDoorLeavesNoLockThatKeepsCallersOut) {
  GameDir dir;
  Door first(LocalSession(dir));
  ReachMenu(first);
  if (HasFailure()) return;
  ExpectSecondCallerRefused(dir);
  if (HasFatalFailure()) return;

  kill(first.pid(), SIGKILL);
  ExpectEnd(first, 128 + SIGKILL);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(dir.Exists("QORKENO.USE"));

  PlayerComesAndGoes(dir, "Bob Smith");
  if (HasFailure()) return;
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  const std::string log = dir.Read("QORKENO.1");
  EXPECT_NE(log.find(std::string(kTakenOver) + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("User Bob Smith exited QOR Keno normally"), std::string::npos) << log;
}

// The sysop's shell (Alt+D) does not hold the game: when the door is killed
// while the shell goes on, the next caller plays all the same.
TEST(CrashRecovery, ShellOfAKilledDoorDoesNotHoldTheGame) {
  GameDir dir;
  // The sysop's shell: it outlives the door's end (and the hang-up it brings).
  dir.Write("shell.sh", "#!/bin/sh\ntrap '' HUP\necho $$ > shell.pid\nexec sleep 60\n");
  ASSERT_EQ(chmod(dir.File("shell.sh").c_str(), 0755), 0);
  RunOptions options = LocalSession(dir);
  options.env = {{"COMSPEC", dir.File("shell.sh")}};
  Door door(options);
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send(kAltD);
  ASSERT_TRUE(door.WaitForText("Type EXIT to return to the door.....", 1)) << door.screen().Text();
  pid_t shell = 0;
  for (int tries = 0; shell == 0 && door.WaitForText("\x01", 0, 50) == false && tries < 200; ++tries)
    if (!dir.Read("shell.pid").empty()) shell = std::stoi(dir.Read("shell.pid"));
  ASSERT_NE(shell, 0) << "the shell did not start";

  kill(door.pid(), SIGKILL);
  ExpectEnd(door, 128 + SIGKILL);
  if (HasFatalFailure()) return;
  EXPECT_EQ(kill(shell, 0), 0) << "the shell has ended with the door";

  PlayerComesAndGoes(dir, "Bob Smith");
  kill(shell, SIGKILL);
  if (HasFailure()) return;
  EXPECT_NE(dir.Read("QORKENO.1").find(kTakenOver), std::string::npos) << dir.Read("QORKENO.1");
}

// An empty KENOUSER.DAT, as an earlier version left it after a full disk at
// its first run, is a new player file.
TEST(CrashRecovery, EmptyPlayerFilePlaysAsANewFile) {
  GameDir dir;
  dir.Write("KENOUSER.DAT", "");
  PlayerComesAndGoes(dir, "Jane Doe");
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({Player::Starting("JANE", "DOE", "03/07/94")}));
}

// The disk full at the first run (the door may write files of 100 bytes at
// most, less than the player file's header): the run ends with error 101 and
// leaves no KENOUSER.DAT; the next run, with room, plays with a new file.
TEST(CrashRecovery, DiskFullAtTheFirstRunLeavesNoPlayerFile) {
  GameDir dir;
  Scores scores;
  scores.monthDate = "03/01/94";
  scores.dayDate = "03/07/94";
  dir.Write("HISCORE.DAT", ScoresBytes(scores));
  RunOptions options = LocalSession(dir);
  options.program = "/bin/sh";
  options.args = {"-c", "trap '' XFSZ; exec prlimit --fsize=100 -- \"$0\" \"$@\"", BinaryPath(), "QORKENO.CFG", "/L"};
  Door full(options);
  LogOn(full);
  if (HasFatalFailure()) return;
  ExpectEnd(full, 101);
  EXPECT_TRUE(full.screen().Contains("Program terminated with error number 101.", 1)) << full.screen().Text();
  EXPECT_FALSE(dir.Exists("KENOUSER.DAT"));
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));

  PlayerComesAndGoes(dir, "Jane Doe");
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({Player::Starting("JANE", "DOE", "03/07/94")}));
}

// Multi-node mode, one game a day: while the caller's day is saved, another
// process holds the caller's record for a second. The door waits for it, then
// saves the day and goes on.
TEST(CrashRecovery, RecordHeldForASecondIsWaitedFor) {
  GameDir dir;
  GamesADay(dir, 1, true);
  if (HasFatalFailure()) return;
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send("p");
  ASSERT_EQ(PlayUntil(door, "Press a key to continue", 13), 0) << door.screen().Text();

  // Jane is record 1: bytes 106-211.
  const int other = open(dir.File("KENOUSER.DAT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(kPlayerSize);
  lock.l_len = static_cast<off_t>(kPlayerSize);
  ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);
  door.Send(" ");
  door.ReadFor(1000);  // held for a second
  const bool waited = !door.screen().Contains("Would You Like To View The Scores?", 23);
  close(other);
  EXPECT_TRUE(waited) << "the day was saved through the lock";
  ASSERT_TRUE(door.WaitForText("Would You Like To View The Scores?", 23)) << door.screen().Text();
  ASSERT_TRUE(door.WaitUntilIdle());
  door.Send("n");
  ExpectEnd(door, 0);

  const Player jane = PlayerAt(dir.Read("KENOUSER.DAT"), 1);
  EXPECT_EQ(jane.played[7], 1);
  EXPECT_EQ(jane.gamesLeft[7], 0);
  EXPECT_EQ(jane.totalGames, 1);
  EXPECT_EQ(jane.daysPlayed, 1);
}

}  // namespace
}  // namespace e2e
