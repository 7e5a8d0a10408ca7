// The player file: its byte layout, finding and creating players, the day of
// play, the two maintenance passes and the record locks of multi-node mode.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "player_fixture.h"

namespace {

using namespace players;
using namespace players_test;

constexpr std::size_t kSize = kPlayerRecordSize;

class PlayerFile : public PlayerDir {};

std::string FileBytes() { return ReadWholeFile("KENOUSER.DAT"); }

bool ScreenShows(std::string_view text) {
  for (int row = 1; row <= 23; ++row)
    if (platform::RowText(row).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(PlayerFile, NewFileIsTheHeaderAloneUntilTheFirstPlayer) {
  OpenPlayerFile();
  std::string header(kSize, '\0');
  header.replace(0, 4, std::string("\x03" "1.0"));
  EXPECT_EQ(FileBytes(), header);

  LogOn("john smith");
  std::string player(kSize, '\0');
  player.replace(0, 5, "\x04JOHN");
  player.replace(11, 6, "\x05SMITH");
  player.replace(27, 9, "\x08" "03/07/94");
  player[36] = 6;      // daysLeft: 5 extra days + 1
  player[40] = 100;    // totalMoney, little-endian
  for (int d = 0; d < 31; ++d) player[static_cast<std::size_t>(44 + 2 * d)] = 10;
  EXPECT_EQ(FileBytes(), header + player);
  EXPECT_EQ(CurrentRecordNumber, 1);
  EXPECT_EQ(session::SessionState.DaysPlayed, 0);

  // The next call, in other letters, finds the same record.
  ClosePlayerFile();
  OpenPlayerFile();
  EXPECT_EQ(Player.firstName, "JOHN");  // the header is read into its own buffer, not the caller's record
  LogOn("JOHN SMITH");
  EXPECT_EQ(CurrentRecordNumber, 1);
  EXPECT_EQ(FileBytes().size(), 2 * kSize);
}

TEST_F(PlayerFile, LayoutAtTheLimitsOfEveryField) {
  PlayerRecord p;
  p.firstName = "ABCDEFGHIJKL";        // cut to 10
  p.lastName = "";
  p.lastDateOn = "12/31/99";
  p.daysLeft = 255;
  p.daysPlayed = 31;
  p.totalGames = -1;
  p.totalMoney = INT32_MIN;
  p.days[1] = {0, 1};
  p.days[31] = {255, 0};
  const std::string bytes = Encoded(p);
  EXPECT_EQ(bytes.substr(0, 11), "\x0a" "ABCDEFGHIJ");
  EXPECT_EQ(bytes.substr(11, 16), std::string(16, '\0'));
  EXPECT_EQ(bytes.substr(36, 8), std::string("\xff\x1f\xff\xff\x00\x00\x00\x80", 8));
  EXPECT_EQ(bytes.substr(44, 2), std::string("\x00\x01", 2));
  EXPECT_EQ(bytes.substr(104, 2), std::string("\xff\x00", 2));

  for (std::int32_t money : {INT32_MIN, -1, 0, 5, INT32_MAX}) {
    p.totalMoney = money;
    EXPECT_EQ(Decoded(Encoded(p), 0).totalMoney, money);
  }

  // A record written by another tool: length bytes beyond their fields and
  // bytes after the texts. The texts are read within their fields, and
  // written back with zeros after them.
  std::string foreign(kSize, 'Q');
  foreign[0] = static_cast<char>(200);
  foreign[11] = 3;
  foreign[27] = static_cast<char>(255);
  const PlayerRecord read = Decoded(foreign, 0);
  EXPECT_EQ(read.firstName, "QQQQQQQQQQ");
  EXPECT_EQ(read.lastName, "QQQ");
  EXPECT_EQ(read.lastDateOn, "QQQQQQQQ");
  EXPECT_EQ(Encoded(read).substr(11, 16), std::string("\x03QQQ") + std::string(12, '\0'));
}

TEST_F(PlayerFile, NamesAreUpperCasedCutAndFoundAgain) {
  struct Case {
    const char* userName;
    const char* first;
    const char* last;
    int record;
  };
  OpenPlayerFile();
  for (const Case& c : {Case{"john smith", "JOHN", "SMITH", 1},
                        Case{"JOHN SMITH", "JOHN", "SMITH", 1},
                        Case{"John  Smith ", "JOHN", "SMITH", 1},  // extra blanks
                        Case{"SYSOP", "SYSOP", "", 2},             // one word
                        Case{"JOHN Q SMITH", "JOHN", "Q", 3},      // three words
                        Case{"Bartholomew Smith", "BARTHOLOME", "SMITH", 4},
                        Case{"BARTHOLOMEWS SMITH", "BARTHOLOME", "SMITH", 4},  // 12 letters
                        Case{"Ann Featherstonehaughs", "ANN", "FEATHERSTONEHAU", 5}}) {
    SCOPED_TRACE(c.userName);
    LogOn(c.userName);
    EXPECT_EQ(CurrentRecordNumber, c.record);
    const PlayerRecord stored = Decoded(FileBytes(), static_cast<std::size_t>(c.record));
    EXPECT_EQ(stored.firstName, c.first);
    EXPECT_EQ(stored.lastName, c.last);
    EXPECT_EQ(Player.firstName, c.first);
    EXPECT_EQ(FileBytes().size(), kSize * static_cast<std::size_t>(c.record + 1));
  }
  EXPECT_EQ(FileBytes().size(), 6 * kSize);
}

TEST_F(PlayerFile, FirstMatchWinsAndSetsTheDaysPlayed) {
  PlayerRecord first = NewPlayer("ANN", "LEE", 1);
  first.daysPlayed = 4;
  WriteWholeFile("KENOUSER.DAT", HeaderBytes() + Encoded(NewPlayer("BOB", "LEE")) + Encoded(first) +
                                     Encoded(NewPlayer("ann", "lee", 2)));
  OpenPlayerFile();
  LogOn("ANN LEE");
  EXPECT_EQ(CurrentRecordNumber, 2);
  EXPECT_EQ(Player.totalMoney, 1);
  EXPECT_EQ(session::SessionState.DaysPlayed, 4);
}

TEST_F(PlayerFile, TornLastRecordIsNeitherReadNorKept) {
  // A record cut off by a crash while it was appended: its first 60 bytes
  // hold the very name being looked for.
  const std::string kept = HeaderBytes() + Encoded(NewPlayer("ANN", "LEE", 0));
  const std::string torn = Encoded(NewPlayer("JOHN", "SMITH", 777)).substr(0, 60);
  WriteWholeFile("KENOUSER.DAT", kept + torn);
  OpenPlayerFile();

  DailyMoneyReset();
  MonthlyPlayerReset();
  EXPECT_EQ(FileBytes().size(), kept.size() + torn.size());  // the passes leave the torn bytes

  LogOn("JOHN SMITH");
  EXPECT_EQ(CurrentRecordNumber, 2);
  EXPECT_EQ(Player.totalMoney, 100);  // a new player, not the torn one
  const std::string bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 3 * kSize);  // whole again: the new record took the torn one's place
  EXPECT_EQ(Decoded(bytes, 1).firstName, "ANN");
  EXPECT_EQ(Decoded(bytes, 1).totalMoney, 100);
  EXPECT_EQ(Decoded(bytes, 2).firstName, "JOHN");
}

TEST_F(PlayerFile, FileShorterThanOneRecordEndsTheRunWithError100) {
  for (bool multiNode : {false, true})
    for (std::size_t size : {std::size_t{1}, std::size_t{50}, kSize - 1}) {
      SCOPED_TRACE(size);
      session::GameConfig.MultiNode = multiNode;
      const std::string bytes = HeaderBytes().substr(0, size);
      WriteWholeFile("KENOUSER.DAT", bytes);
      const Ending end = EndingOf([] { OpenPlayerFile(); });
      EXPECT_EQ(end.code, 100);
      EXPECT_TRUE(end.runTimeError);
      EXPECT_EQ(FileBytes(), bytes);
      ClosePlayerFile();
    }
}

// An empty file, as an earlier version left it when the disk was full at its
// first run, holds no players: it is a new file.
TEST_F(PlayerFile, EmptyFileIsANewFile) {
  for (bool multiNode : {false, true}) {
    SCOPED_TRACE(multiNode);
    session::GameConfig.MultiNode = multiNode;
    WriteWholeFile("KENOUSER.DAT", "");
    const std::string caller = Player.firstName;
    OpenPlayerFile();
    EXPECT_EQ(Player.firstName, caller);  // the new header goes to the file alone
    EXPECT_EQ(FileBytes(), HeaderBytes());
    LogOn("JOHN SMITH");
    EXPECT_EQ(CurrentRecordNumber, 1);
    ClosePlayerFile();
    EXPECT_EQ(FileBytes().size(), 2 * kSize);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // no temporary file left
    std::filesystem::remove("KENOUSER.DAT");
  }
}

// The disk full at the first run (here a limit on the size of files the run
// may write): the run ends with error 101 and leaves no player file at all,
// so the next run, with room again, creates it whole.
TEST_F(PlayerFile, FullDiskAtTheFirstRunLeavesNoFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit limit{50, 50};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Ending end = EndingOf([] { OpenPlayerFile(); });
    _exit(end.runTimeError ? end.code : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 0);

  OpenPlayerFile();
  EXPECT_EQ(FileBytes(), HeaderBytes());
}

TEST_F(PlayerFile, DayOfPlayUpdatesTheRecordAsWorkedOut) {
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  session::SessionStateRecord& s = session::SessionState;
  s.TodayText = "03/12/94";
  s.PlayDay = 12;
  s.GameNumber = 6;  // five games played
  Player.totalMoney = 135;
  RecordDayOfPlay();
  PlayerRecord stored = Decoded(FileBytes(), 1);
  EXPECT_EQ(stored.days[12].gamesLeft, 5);
  EXPECT_EQ(stored.days[12].played, 1);
  EXPECT_EQ(stored.totalGames, 5);
  EXPECT_EQ(stored.daysPlayed, 1);
  EXPECT_EQ(stored.daysLeft, 5);
  EXPECT_EQ(stored.totalMoney, 135);
  EXPECT_EQ(stored.lastDateOn, "03/12/94");
  EXPECT_EQ(stored.days[11].gamesLeft, 10);

  // Another call on the same day: the day's allowance drops again, the days
  // played and the make-up allowance stay.
  ClosePlayerFile();
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  s.GameNumber = 4;
  Player.totalMoney = 120;
  RecordDayOfPlay();
  stored = Decoded(FileBytes(), 1);
  EXPECT_EQ(stored.days[12].gamesLeft, 2);
  EXPECT_EQ(stored.totalGames, 8);
  EXPECT_EQ(stored.daysPlayed, 1);
  EXPECT_EQ(stored.daysLeft, 5);

  // A make-up day is dated today.
  s.TodayText = "03/25/94";
  s.PlayDay = 3;
  s.GameNumber = 11;
  RecordDayOfPlay();
  stored = Decoded(FileBytes(), 1);
  EXPECT_EQ(stored.days[3].gamesLeft, 0);
  EXPECT_EQ(stored.lastDateOn, "03/25/94");
  EXPECT_EQ(stored.daysPlayed, 2);
  EXPECT_EQ(stored.daysLeft, 4);
  EXPECT_EQ(FileBytes().size(), 2 * kSize);
}

// Games recorded one by one as they are played: each is in the file at once,
// and the day's record adds only the games not yet recorded (the one quit in
// its selection), so the day counts as it always did.
TEST_F(PlayerFile, GamesRecordedOneByOneCountOnceInTheDay) {
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  session::SessionStateRecord& s = session::SessionState;
  s.TodayText = "03/12/94";
  s.PlayDay = 12;
  PlayerRecord expected = Decoded(FileBytes(), 1);
  const auto expect = [&](const char* when) { EXPECT_EQ(Encoded(Decoded(FileBytes(), 1)), Encoded(expected)) << when; };

  Player.totalMoney = 95;
  RecordGame();
  expected.days[12] = DaySlot{9, 1};
  expected.totalGames = 1;
  expected.daysPlayed = 1;
  expected.daysLeft = 5;
  expected.totalMoney = 95;
  expected.lastDateOn = "03/12/94";
  expect("the first game");

  Player.totalMoney = 105;
  RecordGame();
  s.GameNumber = 4;  // two games played, the third quit in its selection
  RecordDayOfPlay();
  expected.days[12] = DaySlot{7, 1};
  expected.totalGames = 3;
  expected.totalMoney = 105;
  expect("the day");

  // A make-up day next: its games are its own.
  s.PlayDay = 3;
  RecordGame();
  s.GameNumber = 2;
  RecordDayOfPlay();
  expected.days[3] = DaySlot{9, 1};
  expected.totalGames = 4;
  expected.daysPlayed = 2;
  expected.daysLeft = 4;
  expect("a make-up day");

  // A money event changes the money and nothing else.
  Player.totalMoney = 605;
  RecordMoney();
  expected.totalMoney = 605;
  expect("a money event");
}

TEST_F(PlayerFile, DayOfPlayKeepsItsCountsInRange) {
  struct Case {
    int gamesLeft, games, expectLeft;
    std::uint8_t daysLeft, expectDaysLeft;
  };
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  for (const Case& c : {Case{0, 5, 0, 0, 0}, Case{3, 5, 0, 1, 0}, Case{255, 5, 250, 255, 254},
                        Case{255, 0, 255, 6, 5}}) {
    SCOPED_TRACE(c.gamesLeft);
    Player.days[12] = DaySlot{static_cast<std::uint8_t>(c.gamesLeft), 0};
    Player.daysLeft = c.daysLeft;
    session::SessionState.PlayDay = 12;
    session::SessionState.GameNumber = static_cast<std::int16_t>(c.games + 1);
    RecordDayOfPlay();
    const PlayerRecord stored = Decoded(FileBytes(), 1);
    EXPECT_EQ(stored.days[12].gamesLeft, c.expectLeft);
    EXPECT_EQ(stored.daysLeft, c.expectDaysLeft);
  }
}

class PlayerMaintenance : public PlayerDir, public testing::WithParamInterface<bool> {};

TEST_P(PlayerMaintenance, DailyResetGivesBrokePlayersMoneyAndMonthlyResetStartsEveryoneAfresh) {
  session::GameConfig.MultiNode = GetParam();
  const std::int32_t money[] = {0, -5, 1, 3, INT32_MIN, INT32_MAX};
  std::string file = HeaderBytes();
  for (std::size_t i = 0; i < 6; ++i) {
    const std::int32_t m = money[i];
    PlayerRecord p = NewPlayer("P" + std::to_string(i), "X", m);
    p.daysPlayed = 3;
    p.totalGames = 25;
    p.daysLeft = 1;
    p.days[2] = {0, 1};
    std::string bytes = Encoded(p);
    if (m > 0) bytes[20] = 'Z';  // a byte after the last name: shows whether the record was rewritten
    file += bytes;
  }
  WriteWholeFile("KENOUSER.DAT", file);
  OpenPlayerFile();
  Player = NewPlayer("CALLER", "X", 42);
  const std::string callerBytes = Encoded(Player);

  DailyMoneyReset();
  std::string bytes = FileBytes();
  ASSERT_EQ(bytes.size(), file.size());
  EXPECT_EQ(bytes.substr(0, kSize), HeaderBytes());
  const std::int32_t afterDaily[] = {100, 100, 1, 3, 100, INT32_MAX};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(money[i]);
    const PlayerRecord p = Decoded(bytes, i + 1);
    EXPECT_EQ(p.totalMoney, afterDaily[i]);
    EXPECT_EQ(p.totalGames, 25);  // nothing but the money changes
    if (money[i] > 0) {
      EXPECT_EQ(bytes.substr((i + 1) * kSize, kSize), file.substr((i + 1) * kSize, kSize));
    }
  }
  EXPECT_EQ(Encoded(Player), callerBytes);  // the passes work on records of their own, never the caller's

  session::GameConfig.GamesPerDay = 12;
  session::GameConfig.GamesPerDayText = "12";
  session::GameConfig.TotalExtraDays = 2;
  MonthlyPlayerReset();
  bytes = FileBytes();
  ASSERT_EQ(bytes.size(), file.size());
  EXPECT_EQ(bytes.substr(0, kSize), HeaderBytes());
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(money[i]);
    const PlayerRecord p = Decoded(bytes, i + 1);
    EXPECT_EQ(p.firstName, "P" + std::to_string(i));
    EXPECT_EQ(p.lastName, "X");
    EXPECT_EQ(p.lastDateOn, "03/01/94");
    EXPECT_EQ(p.totalMoney, 100);
    EXPECT_EQ(p.daysLeft, 3);
    EXPECT_EQ(p.daysPlayed, 0);
    EXPECT_EQ(p.totalGames, 0);
    for (int d = 1; d <= 31; ++d) {
      EXPECT_EQ(p.days[d].gamesLeft, 12);
      EXPECT_EQ(p.days[d].played, 0);
    }
  }
  EXPECT_EQ(Encoded(Player), callerBytes);
}

INSTANTIATE_TEST_SUITE_P(PlayerModes, PlayerMaintenance, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "MultiNode" : "SingleNode"; });

// Another node's handle on the same file, holding a record lock.
struct OtherNode {
  platform::DosFile file;
  OtherNode() { platform::OpenFile(file, "KENOUSER.DAT", platform::openmode::ReadWriteDenyNone); }
  ~OtherNode() { platform::AbandonFile(file); }
};

TEST_F(PlayerFile, RecordLocksCoverExactlyTheRecordAndOnlyInMultiNodeMode) {
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  LogOn("ANN LEE");
  Player.totalMoney = 555;

  // Single-node mode asks for no lock: the write goes through another node's lock.
  {
    OtherNode other;
    ASSERT_TRUE(platform::LockRange(other.file, 2 * kSize, kSize));
    WritePlayer(2);
    EXPECT_EQ(Decoded(FileBytes(), 2).totalMoney, 555);
  }

  session::GameConfig.MultiNode = true;
  Player = Decoded(FileBytes(), 1);
  OtherNode other;
  // Locks on the neighbouring records do not touch record 1.
  ASSERT_TRUE(platform::LockRange(other.file, 0, kSize));
  ASSERT_TRUE(platform::LockRange(other.file, 2 * kSize, kSize));
  Player.totalMoney = 666;
  WritePlayer(1);
  EXPECT_EQ(Decoded(FileBytes(), 1).totalMoney, 666);
  // The last byte of record 1 is part of its region: the write is refused.
  ASSERT_TRUE(platform::LockRange(other.file, 2 * kSize - 1, 1));
  Player.totalMoney = 777;
  const std::int64_t start = platform::MonotonicMs();
  const Ending end = EndingOf([] { WritePlayer(1); });
  EXPECT_EQ(end.code, 2);
  EXPECT_FALSE(end.runTimeError);
  EXPECT_TRUE(ScreenShows("Error trying to lock user record number: 1"));
  EXPECT_EQ(Decoded(FileBytes(), 1).totalMoney, 666);
  // Given up only after ten seconds of waiting (on the settable clock).
  EXPECT_GE(platform::MonotonicMs() - start, 10000);
}

// Another node (a process of its own) holds a lock for a while, then lets go.
class HeldLock {
 public:
  HeldLock(std::int64_t offset, std::int64_t length, unsigned holdMs) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      OtherNode other;
      if (!platform::LockRange(other.file, offset, length)) _exit(1);
      if (write(ready[1], "!", 1) != 1) _exit(1);
      usleep(holdMs * 1000);
      _exit(0);
    }
    close(ready[1]);
    char byte;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
  }
  ~HeldLock() {
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_EQ(status, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// A record or the header held by another node for a tenth of a second or a
// whole second is waited for: the write (or the search) goes on afterwards.
TEST_F(PlayerFile, LockHeldForAMomentIsWaitedFor) {
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  session::GameConfig.MultiNode = true;
  platform::UseSystemClock();  // the other node lets go after real time
  for (unsigned holdMs : {100u, 1000u}) {
    SCOPED_TRACE(holdMs);
    std::int64_t start;
    {
      HeldLock held(kSize, kSize, holdMs);
      start = platform::MonotonicMs();
      Player.totalMoney = static_cast<std::int32_t>(holdMs);
      WritePlayer(1);
      EXPECT_GE(platform::MonotonicMs() - start, holdMs * 9 / 10);
    }
    EXPECT_EQ(Decoded(FileBytes(), 1).totalMoney, static_cast<std::int32_t>(holdMs));
    {
      HeldLock held(0, kSize, holdMs);
      start = platform::MonotonicMs();
      LogOn("ANN LEE");
      EXPECT_GE(platform::MonotonicMs() - start, holdMs * 9 / 10);
    }
  }
  EXPECT_EQ(FileBytes().size(), 3 * kSize);
}

// SIGTERM while a lock is waited for ends the run at once, like the sysop's
// end-door key, without writing the record.
TEST_F(PlayerFile, SigtermDuringALockWaitEndsTheRunAtOnce) {
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  ClosePlayerFile();
  OtherNode other;
  ASSERT_TRUE(platform::LockRange(other.file, kSize, kSize));
  int waiting[2];
  ASSERT_EQ(pipe(waiting), 0);
  const pid_t door = fork();
  if (door == 0) {
    platform::InstallSignalHandlers();
    platform::UseSystemClock();
    session::GameConfig.MultiNode = true;
    OpenPlayerFile();
    if (write(waiting[1], "!", 1) != 1) _exit(1);
    Player.totalMoney = 999;
    const Ending end = EndingOf([] { WritePlayer(1); });
    _exit(end.code == 0 && !end.runTimeError ? 42 : 1);
  }
  close(waiting[1]);
  char byte;
  ASSERT_EQ(read(waiting[0], &byte, 1), 1);
  close(waiting[0]);
  const auto start = std::chrono::steady_clock::now();
  kill(door, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(door, &status, 0), door);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // the deadline is 10 s
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(Decoded(FileBytes(), 1).totalMoney, 100);
}

TEST_F(PlayerFile, HeaderLockIsWaitedForThenGivenUp) {
  OpenPlayerFile();
  session::GameConfig.MultiNode = true;
  OtherNode other;
  ASSERT_TRUE(platform::LockRange(other.file, 0, kSize));
  const Ending end = EndingOf([] { LogOn("JOHN SMITH"); });
  EXPECT_EQ(end.code, 2);
  EXPECT_TRUE(ScreenShows("Error trying to lock user record number: 0"));
  EXPECT_GE(platform::MonotonicMs(), 30000);  // waited with pauses on the settable clock
  EXPECT_EQ(FileBytes().size(), kSize);       // and appended nothing
}

TEST_F(PlayerFile, HeaderLockNestsAndIsHeldOnlyInMultiNodeMode) {
  OpenPlayerFile();
  OtherNode other;
  LockPlayerHeader();
  EXPECT_TRUE(platform::LockRange(other.file, 0, kSize));  // single-node mode: nothing taken
  ASSERT_TRUE(platform::UnlockRange(other.file, 0, kSize));
  UnlockPlayerHeader();

  session::GameConfig.MultiNode = true;
  LockPlayerHeader();
  LockPlayerHeader();
  EXPECT_FALSE(platform::LockRange(other.file, 0, kSize));
  UnlockPlayerHeader();
  EXPECT_FALSE(platform::LockRange(other.file, 0, kSize));
  UnlockPlayerHeader();
  EXPECT_TRUE(platform::LockRange(other.file, 0, kSize));
}

// The sysop's changes: a delete moves the last record into the gap (one
// write, then the cut) and leaves every other record's bytes alone; setting
// the money changes its four bytes only; a last record left twice by a delete
// cut off in the middle is dropped, and nothing else is.
TEST_F(PlayerFile, SysopDeleteAndMoneyChangeOnlyWhatTheyName) {
  const PlayerRecord ann = NewPlayer("ANN", "LEE"), bob = NewPlayer("BOB", "", 0), cy = NewPlayer("CY", "DOE", 70);
  std::string odd = Encoded(bob);
  odd[5] = 'x';  // bytes after the name, kept as they are
  WriteWholeFile("KENOUSER.DAT", HeaderBytes() + Encoded(ann) + odd + Encoded(cy));
  OpenPlayerFile();
  EXPECT_EQ(RecordsOf(KeyOf("bob", "")), std::vector<std::int32_t>{2});
  EXPECT_EQ(RecordsOf(KeyOf("Ann", "Lee")), std::vector<std::int32_t>{1});
  EXPECT_TRUE(RecordsOf(KeyOf("Ann", "")).empty());

  SetPlayerMoney(2, -7);
  std::string expected = HeaderBytes() + Encoded(ann) + odd + Encoded(cy);
  expected.replace(2 * kSize + 40, 4, "\xF9\xFF\xFF\xFF", 4);
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(ReadPlayer(2).totalMoney, -7);

  DeletePlayer(1);
  EXPECT_EQ(FileBytes(), HeaderBytes() + Encoded(cy) + expected.substr(2 * kSize, kSize));
  DeletePlayer(2);  // the last record: only the cut
  EXPECT_EQ(FileBytes(), HeaderBytes() + Encoded(cy));
  EXPECT_FALSE(DropLeftoverCopy());

  // A delete of ANN cut off after its write: CY at 1 and again at the end.
  WriteWholeFile("KENOUSER.DAT", HeaderBytes() + Encoded(cy) + Encoded(bob) + Encoded(cy));
  EXPECT_TRUE(DropLeftoverCopy());
  EXPECT_EQ(FileBytes(), HeaderBytes() + Encoded(cy) + Encoded(bob));
  // Two players of one name that differ are both kept.
  PlayerRecord cy2 = cy;
  cy2.totalMoney = 71;
  WriteWholeFile("KENOUSER.DAT", HeaderBytes() + Encoded(cy) + Encoded(cy2));
  EXPECT_FALSE(DropLeftoverCopy());
  EXPECT_EQ(RecordsOf(KeyOf("CY", "DOE")), (std::vector<std::int32_t>{1, 2}));
}

// Multi-node mode: the sysop's tool on another node deletes a player while
// this node's caller plays. The caller's saves find the caller wherever the
// delete moved the record, and append the caller anew when the caller was
// the one deleted; a save with nothing moved writes only the caller's record.
TEST_F(PlayerFile, CallerIsFoundAgainAfterTheSysopMovedRecords) {
  session::GameConfig.MultiNode = true;
  OpenPlayerFile();
  LogOn("JOHN SMITH");
  LogOn("ANN LEE");
  ASSERT_EQ(CurrentRecordNumber, 2);
  Player.totalMoney = 300;
  RecordMoney();
  EXPECT_EQ(Decoded(FileBytes(), 2).totalMoney, 300);
  EXPECT_EQ(Decoded(FileBytes(), 1).firstName, "JOHN");

  // JOHN deleted elsewhere: ANN, the last record, moves to 1.
  {
    OtherNode other;
    const std::string ann = FileBytes().substr(2 * kSize, kSize);
    platform::WriteAt(other.file, kSize, ann.data(), ann.size());
    platform::TruncateFile(other.file, 2 * kSize);
  }
  Player.totalMoney = 400;
  RecordMoney();
  EXPECT_EQ(CurrentRecordNumber, 1);
  EXPECT_EQ(FileBytes().size(), 2 * kSize);
  EXPECT_EQ(Decoded(FileBytes(), 1).totalMoney, 400);

  // ANN herself deleted elsewhere: her next save appends her again.
  {
    OtherNode other;
    platform::TruncateFile(other.file, kSize);
  }
  Player.totalMoney = 500;
  RecordMoney();
  EXPECT_EQ(CurrentRecordNumber, 1);
  ASSERT_EQ(FileBytes().size(), 2 * kSize);
  EXPECT_EQ(Decoded(FileBytes(), 1).firstName, "ANN");
  EXPECT_EQ(Decoded(FileBytes(), 1).totalMoney, 500);
}

}  // namespace
