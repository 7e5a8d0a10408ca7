// The sysop's tools run as a BBS's nightly event or a sysop runs them: the
// real binary in a copy of the demo game directory with a few players, no
// drop file, no terminal (standard input /dev/null, standard output a file,
// standard error a pipe), the date set with libfaketime.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/records_files.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

using namespace records;

struct ToolRun {
  int code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// `qorkeno CONFIG args...` in the game directory on `date`.
ToolRun Tool(const GameDir& dir, std::vector<std::string> args, const std::string& date = kSessionDate,
             const std::string& config = "QORKENO.CFG") {
  args.insert(args.begin(), config);
  RunOptions options = InGameDir(dir, args);
  options.fakeDate = date;
  char path[] = "/tmp/qorkeno-tool-out-XXXXXX";
  const int out = mkstemp(path);
  unlink(path);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ToolRun run;
  {
    Door door(options, in, out);
    const std::optional<int> code = door.WaitForExit(60000);
    run.code = code.value_or(-1);
    run.err = door.stderrText();
  }
  close(in);
  lseek(out, 0, SEEK_SET);
  char buffer[65536];
  for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(n));
  close(out);
  return run;
}

// Every file of the game directory with its bytes.
std::map<std::string, std::string> Files(const GameDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    files[entry.path().filename().string()] = dir.Read(entry.path().filename().string());
  return files;
}

Player With(Player p, std::int32_t money, int games, int daysPlayed) {
  p.money = money;
  p.totalGames = games;
  p.daysPlayed = daysPlayed;
  return p;
}

// A few players: JANE DOE, BOB SMITH (broke), ANN LéE (a CP437 name), ZED Q"X.
std::vector<Player> FewPlayers() {
  return {With(Player::Starting("JANE", "DOE", "02/27/94"), 900, 20, 2),
          With(Player::Starting("BOB", "SMITH", "02/26/94"), 0, 10, 1),
          With(Player::Starting("ANN", "L\x82" "E", "02/25/94"), -5, 3, 1),
          With(Player::Starting("ZED", "Q\"X", "02/24/94"), 70, 1, 1)};
}

Scores FebruaryScores() {
  Scores s;
  s.monthDate = "02/01/94";
  s.dayDate = "02/28/94";
  s.slots[0] = Slot{"JANE DOE", "02/27/94", 2, 20, 900};
  s.slots[1] = Slot{"ZED Q\"X", "02/24/94", 1, 1, 70};
  return s;
}

void FewPlayersIn(const GameDir& dir) {
  dir.Write("KENOUSER.DAT", PlayerFile(FewPlayers()));
  dir.Write("HISCORE.DAT", ScoresBytes(FebruaryScores()));
}

// The nightly maintenance on the first of a new month: every player starts
// afresh, February's leader becomes last month's and the all-time high
// scorer, the table is emptied and both bulletins are written from it. A
// second run that day changes nothing.
TEST(SysopTools, NightlyMaintenanceRollsTheMonthOverAndWritesTheBulletins) {
  GameDir dir;
  FewPlayersIn(dir);
  const ToolRun first = Tool(dir, {"--maintenance"}, "1994-03-01 03:00:00");
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "Daily maintenance done; monthly maintenance done; bulletins written.\n");
  EXPECT_EQ(first.err, "");

  std::vector<Player> reset;
  for (const Player& p : FewPlayers()) reset.push_back(Player::Starting(p.first, p.last, p.lastDate));
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile(reset));
  Scores march;
  march.monthDate = "03/01/94";
  march.dayDate = "03/01/94";
  march.lastMonthName = march.allTimeName = "JANE DOE";
  march.lastMonthMoney = march.allTimeMoney = 900;
  EXPECT_EQ(dir.Read("HISCORE.DAT"), ScoresBytes(march));
  EXPECT_EQ(dir.Read("BULLETIN.ASC"), AsciiBulletin(march, BlankRows(10)));
  EXPECT_EQ(dir.Read("BULLETIN.ANS"), AnsiBulletin(march, BlankRows(10)));
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));

  const auto before = Files(dir);
  const ToolRun second = Tool(dir, {"--maintenance"}, "1994-03-01 23:00:00");
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out, "No maintenance due; bulletins written.\n");
  EXPECT_EQ(Files(dir), before);
}

// What jq makes of a JSON file: its output lines.
std::string Jq(const std::string& filter, const std::string& json) {
  char path[] = "/tmp/qorkeno-tool-json-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_EQ(write(fd, json.data(), json.size()), static_cast<ssize_t>(json.size()));
  close(fd);
  int status = -1;
  const std::string out = RunCommand({"jq", "-r", filter, path}, &status);
  unlink(path);
  EXPECT_EQ(status, 0) << json;
  return out;
}

// The players and the standings as JSON that a JSON parser reads, every
// name in UTF-8 with its money; the default is a table to read.
TEST(SysopTools, PlayersAndScoresAsJson) {
  GameDir dir;
  FewPlayersIn(dir);
  const auto before = Files(dir);
  const ToolRun players = Tool(dir, {"--players", "--json"});
  ASSERT_EQ(players.code, 0) << players.err;
  EXPECT_EQ(Jq(".players[] | \"\\(.record) \\(.name) \\(.money) \\(.daysPlayed) \\(.gamesPlayed) \\(.lastDay) "
               "\\(.makeUpDaysLeft)\"",
               players.out),
            "1 JANE DOE 900 2 20 02/27/94 6\n2 BOB SMITH 0 1 10 02/26/94 6\n3 ANN LéE -5 1 3 02/25/94 6\n"
            "4 ZED Q\"X 70 1 1 02/24/94 6\n");

  const ToolRun scores = Tool(dir, {"--scores", "--json"});
  ASSERT_EQ(scores.code, 0) << scores.err;
  EXPECT_EQ(Jq("\"\\(.jackpot) \\(.allTime.name) \\(.lastMonth.money)\", (.table[] | \"\\(.rank) \\(.name) "
               "\\(.money) \\(.gamesPlayed)\")",
               scores.out),
            "1000 NO ONE 0\n1 JANE DOE 900 20\n2 ZED Q\"X 70 1\n");

  const ToolRun table = Tool(dir, {"--players"});
  ASSERT_EQ(table.code, 0) << table.err;
  EXPECT_NE(table.out.find("      3  ANN LéE"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("4 players\n"), std::string::npos) << table.out;
  EXPECT_EQ(Files(dir), before);  // reading writes nothing
}

// The player the game would find for the name is removed: the last record
// takes its place, every other record keeps its bytes. A name that matches
// no one or two players changes nothing.
TEST(SysopTools, DeleteRemovesExactlyThatPlayer) {
  GameDir dir;
  FewPlayersIn(dir);
  std::vector<Player> players = FewPlayers();
  const ToolRun run = Tool(dir, {"--delete-player", "bob smith"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Deleted BOB SMITH (record 2).\n");
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({players[0], players[3], players[2]}));

  const ToolRun money = Tool(dir, {"--set-money", "Zed Q\"x", "-2147483648"});
  EXPECT_EQ(money.code, 0) << money.err;
  players[3].money = INT32_MIN;
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({players[0], players[3], players[2]}));

  // Two records of one name: refused, both named.
  dir.Write("KENOUSER.DAT", PlayerFile({players[0], players[1], With(players[0], 5, 1, 1)}));
  const auto before = Files(dir);
  const ToolRun twice = Tool(dir, {"--delete-player", "Jane Doe"});
  EXPECT_EQ(twice.code, 2);
  EXPECT_NE(twice.err.find("2 players match 'Jane Doe' (records 1, 3)"), std::string::npos) << twice.err;
  const ToolRun nobody = Tool(dir, {"--set-money", "No Body", "5"});
  EXPECT_EQ(nobody.code, 2);
  EXPECT_NE(nobody.err.find("no player matches 'No Body'"), std::string::npos) << nobody.err;
  EXPECT_EQ(Files(dir), before);
  // Either one by its number.
  const ToolRun byNumber = Tool(dir, {"--delete-player", "#3"});
  EXPECT_EQ(byNumber.code, 0) << byNumber.err;
  EXPECT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({players[0], players[1]}));
}

// Single-node mode with a caller in the game: every change is refused with
// exit code 1, the caller named, and nothing is written; reading goes on.
TEST(SysopTools, ChangeRefusedWhileACallerIsInTheGame) {
  GameDir dir;
  FewPlayersIn(dir);
  dir.Write("HISCORE.DAT", ScoresBytes(Maintained("03/07/94")));
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  const auto before = Files(dir);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--delete-player", "Bob Smith"}, {"--set-money", "Jane Doe", "5"}, {"--maintenance"}}) {
    const ToolRun run = Tool(dir, args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_NE(run.err.find("Jane Doe is in the game (QORKENO.USE); nothing was changed"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Files(dir), before);
  EXPECT_EQ(Tool(dir, {"--players"}).code, 0);

  QuitFromMenu(door);
  ExpectEnd(door, 0);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

// Multi-node mode: BOB is deleted while JANE, the last record, plays on
// another node. JANE moves to BOB's place, and her game lands there, on her.
TEST(SysopTools, MultiNodeDeleteWhileAnotherNodePlays) {
  GameDir dir;
  GamesADay(dir, 1, true);
  if (HasFatalFailure()) return;
  Player bob = Player::Starting("BOB", "SMITH", "03/06/94"), jane = Player::Starting("JANE", "DOE", "03/06/94");
  for (int d = 1; d <= 31; ++d) bob.gamesLeft[d] = jane.gamesLeft[d] = 1;
  dir.Write("KENOUSER.DAT", PlayerFile({bob, jane}));
  dir.Write("HISCORE.DAT", ScoresBytes(Maintained("03/07/94")));

  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  const ToolRun run = Tool(dir, {"--delete-player", "Bob Smith"});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(dir.Read("KENOUSER.DAT"), PlayerFile({jane}));

  door.Send("p");
  ASSERT_EQ(PlayUntil(door, "Would You Like To View The Scores?", 23), 1) << door.screen().Text();
  door.Send("n");
  ExpectEnd(door, 0);
  const std::string file = dir.Read("KENOUSER.DAT");
  ASSERT_EQ(file.size(), 2 * kPlayerSize);
  const Player saved = PlayerAt(file, 1);
  EXPECT_EQ(saved.first, "JANE");
  EXPECT_EQ(saved.totalGames, 1);
  EXPECT_EQ(saved.played[7], 1);
  EXPECT_EQ(saved.gamesLeft[7], 0);
}

// Bad input: a clear message on standard error, a non-zero exit code, and
// no file written.
TEST(SysopTools, BadInputChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const GameDir&)> damage;
    int code;
    std::string message;
  };
  const auto badLine9 = [](const GameDir& dir) {
    std::string config = dir.Read("QORKENO.CFG");
    config.replace(config.find("\r\n5\r\n"), 5, "\r\n0\r\n");
    dir.Write("QORKENO.CFG", config);
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, nullptr, 2, "qorkeno: unknown sub-command '--bogus'"},
      {{"--set-money", "Jane Doe", "2147483648"}, nullptr, 2, "the AMOUNT '2147483648' is not a whole number"},
      {{"--set-money", "Jane Doe", "lots"}, nullptr, 2, "the AMOUNT 'lots'"},
      {{"--players"}, badLine9, 2, "qorkeno: Config File Error! - Total Extra Days\n"},
      {{"--delete-player", "Jane Doe"},
       [](const GameDir& dir) { dir.Write("KENOUSER.DAT", dir.Read("KENOUSER.DAT").substr(0, 300)); }, 3,
       "KENOUSER.DAT is damaged"},
      {{"--maintenance"},
       [](const GameDir& dir) { dir.Write("HISCORE.DAT", dir.Read("HISCORE.DAT").substr(0, 561)); }, 3,
       "HISCORE.DAT is damaged"},
      {{"--scores", "--json"},
       [](const GameDir& dir) { dir.Write("HISCORE.DAT", ""); }, 3, "HISCORE.DAT is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.message);
    GameDir dir;
    FewPlayersIn(dir);
    if (c.damage) c.damage(dir);
    const auto before = Files(dir);
    const ToolRun run = Tool(dir, c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(dir), before);
  }

  GameDir dir;
  const ToolRun missing = Tool(dir, {"--players"});
  EXPECT_EQ(missing.code, 0) << "a new directory has no players yet";
  const ToolRun noConfig = Tool(dir, {"--players"}, kSessionDate, "MISSING.CFG");
  EXPECT_EQ(noConfig.code, 2);
  EXPECT_NE(noConfig.err.find("cannot read the configuration file 'MISSING.CFG': File not found."),
            std::string::npos)
      << noConfig.err;
  const ToolRun configLast = Tool(dir, {"QORKENO.CFG"}, kSessionDate, "--players");
  EXPECT_EQ(configLast.code, 2);
  EXPECT_NE(configLast.err.find("the configuration file comes first: qorkeno CONFIG --players"), std::string::npos)
      << configLast.err;

  if (geteuid() != 0) {  // root may write anywhere
    GameDir locked;
    FewPlayersIn(locked);
    chmod(locked.path.c_str(), 0555);
    const ToolRun run = Tool(locked, {"--set-money", "Jane Doe", "5"});
    chmod(locked.path.c_str(), 0755);
    EXPECT_EQ(run.code, 5);
    EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
    EXPECT_EQ(locked.Read("KENOUSER.DAT"), PlayerFile(FewPlayers()));
  }
}

}  // namespace
}  // namespace e2e
