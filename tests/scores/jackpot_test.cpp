// Each game settled with the jackpot as HISCORE.DAT holds it: stored at once,
// returned to 1,000 when won, and in multi-node mode never paid twice, with
// nodes settling games at the same moment.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/program.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "scores_fixture.h"

namespace {

using namespace scores;
using namespace scores_test;

class Jackpot : public ScoresDir {
 protected:
  void SetUp() override {
    ScoresDir::SetUp();
    players::OpenPlayerFile();
    players::FindPlayer("JOHN", "SMITH");
  }
};

// A game that is not won raises the stored jackpot by 5; a won one is paid the
// stored jackpot, which starts again at 1,000. Each game is in the caller's
// record and the standings at once.
TEST_F(Jackpot, StoredWithEveryGameAndStartedAgainWhenWon) {
  LoadHighScores();
  HighScores.jackpot = 1230;
  SaveHighScores();
  std::int32_t paid = 0;
  const auto game = [&](bool won) {
    ScoreGame([&](std::int32_t jackpot) {
      if (!won) return jackpot + 5;
      paid = jackpot;
      return kStartingJackpot;
    });
  };
  game(false);
  EXPECT_EQ(StoredScores().jackpot, 1235);
  game(true);
  EXPECT_EQ(paid, 1235);
  EXPECT_EQ(StoredScores().jackpot, 1000);
  EXPECT_EQ(HighScores.jackpot, 1000);
  game(false);
  EXPECT_EQ(StoredScores().jackpot, 1005);

  EXPECT_EQ(players::Player.totalGames, 3);
  EXPECT_EQ(players::Player.days[7].gamesLeft, 7);
  EXPECT_EQ(StoredScores().entries[1].name, "JOHN SMITH");
  EXPECT_EQ(StoredScores().entries[1].totalGames, 3);
}

constexpr int kNodes = 4;
constexpr int kGames = 15;  // per node; every third one wins

// A node in multi-node mode: its caller settles kGames games, the winning ones
// taking the jackpot; it writes what each win paid to `out`.
[[noreturn]] void Node(int node, int startPipe, int out) {
  char go;
  while (read(startPipe, &go, 1) < 0) {
  }
  int code = 0;
  try {
    platform::UseSystemClock();  // waits for the lock are real pauses here
    session::GameConfig.MultiNode = true;
    door::DoorSession.UserName = "NODE" + std::to_string(node) + " PLAYER";
    players::OpenPlayerFile();
    players::FindPlayer("NODE" + std::to_string(node), "PLAYER");
    for (int g = 0; g < kGames; ++g) {
      ScoreGame([&](std::int32_t jackpot) {
        if ((g + node) % 3 != 0) return jackpot + 5;
        const std::string line = std::to_string(jackpot) + "\n";
        if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(97);
        return kStartingJackpot;
      });
    }
    players::ClosePlayerFile();
  } catch (const platform::ProgramEnd& end) {
    code = end.code == 0 ? 99 : end.code;
  } catch (...) {
    code = 98;
  }
  _exit(code);
}

// Nodes settle their games at once: the jackpots paid and the one left add up
// to the starting value, 5 for every game not won and 1,000 for every win,
// which they could not if two nodes had paid one jackpot; and every game is in
// its caller's record.
TEST_F(Jackpot, TwoNodesNeverPayOneJackpot) {
  players::ClosePlayerFile();
  LoadHighScores();  // 1000
  int start[2], paid[2];
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(paid), 0);
  std::vector<pid_t> nodes;
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      close(paid[0]);
      Node(node, start[0], paid[1]);
    }
    nodes.push_back(pid);
  }
  close(start[0]);
  close(paid[1]);
  close(start[1]);  // all nodes go at once
  std::string lines;
  char buffer[256];
  for (ssize_t n; (n = read(paid[0], buffer, sizeof buffer)) != 0;)
    if (n > 0) lines.append(buffer, static_cast<std::size_t>(n));
  close(paid[0]);
  for (pid_t pid : nodes) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  std::int64_t total = 0;
  int wins = 0;
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::int64_t jackpot = std::stoll(lines.substr(at, end - at));
    EXPECT_GE(jackpot, 1000);
    total += jackpot;
    ++wins;
  }
  int expectedWins = 0;
  for (int node = 1; node <= kNodes; ++node)
    for (int g = 0; g < kGames; ++g) expectedWins += (g + node) % 3 == 0 ? 1 : 0;
  ASSERT_EQ(wins, expectedWins);
  const int others = kNodes * kGames - wins;
  EXPECT_EQ(total + StoredScores().jackpot, 1000 + 5 * others + 1000 * wins);

  // The header, John Smith of the fixture, and one caller per node.
  const std::string file = ReadWholeFile("KENOUSER.DAT");
  ASSERT_EQ(file.size(), static_cast<std::size_t>((kNodes + 2) * players::kPlayerRecordSize));
  for (int n = 2; n <= kNodes + 1; ++n) {
    unsigned char bytes[players::kPlayerRecordSize];
    for (int i = 0; i < players::kPlayerRecordSize; ++i)
      bytes[i] = static_cast<unsigned char>(file[static_cast<std::size_t>(n * players::kPlayerRecordSize + i)]);
    const players::PlayerRecord p = players::DecodePlayer(bytes);
    EXPECT_EQ(p.totalGames, kGames) << p.firstName;
    EXPECT_EQ(p.days[7].played, 1) << p.firstName;
  }
}

}  // namespace
