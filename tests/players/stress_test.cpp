// Several nodes at once in multi-node mode on one game directory: processes
// started together, each running callers one after another as a session does
// (open the file, find or create the caller, save days of play, close), and
// one more node running the daily maintenance over and over meanwhile. Every
// record must stay whole, every caller must have a record of their own, and
// every day of play must be in it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/clock.h"
#include "player_fixture.h"

namespace {

using namespace players;
using namespace players_test;

constexpr int kNodes = 6;
constexpr int kCallers = 3;  // per node
constexpr int kRounds = 25;

std::string CallerName(int node, int caller) {
  return "NODE" + std::to_string(node) + " CALLER" + std::to_string(caller);
}

// The days each caller plays and the games of each: a first visit and a
// second one that finds the record again.
struct Visit {
  int day;
  int games;
  bool first;
};

std::vector<Visit> Visits(int node, int caller) {
  return {Visit{1 + (node + caller) % 7, 1 + (node * 3 + caller) % 9, true},
          Visit{10 + caller, 2 + node % 5, false}, Visit{20 + node, 3, false}};
}

// Whether the pipe has reached its end (its writers are all closed).
bool Ended(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte;
  return poll(&p, 1, 0) == 1 && read(fd, &byte, 1) == 0;
}

// The maintenance node: daily passes under the header lock, as the session's
// maintenance takes it, until the callers are done.
void Maintenance(int stopPipe) {
  OpenPlayerFile();
  do {
    LockPlayerHeader();
    DailyMoneyReset();
    UnlockPlayerHeader();
    platform::Sleep(1);  // a moment for the callers' searches
  } while (!Ended(stopPipe));
  ClosePlayerFile();
}

// One caller's session as the session flow runs it.
void Session(int node, int caller, const Visit& visit) {
  session::SessionStateRecord& s = session::SessionState;
  door::DoorSession.UserName = CallerName(node, caller);
  door::DoorSession.FirstName = "NODE" + std::to_string(node);
  s.TodayText = "03/" + std::to_string(visit.day) + "/94";
  s.PlayDay = static_cast<std::int16_t>(visit.day);
  OpenPlayerFile();
  FindPlayer(door::DoorSession.FirstName, support::TakeWords(2, 1, door::DoorSession.UserName));
  // Broke after the first visit, so that the maintenance gives them money
  // while the other visits are saved.
  Player.totalMoney = visit.first ? 0 : Player.totalMoney + 5;
  s.GameNumber = static_cast<std::int16_t>(visit.games + 1);
  platform::Sleep(2);  // the games
  RecordDayOfPlay();
  ClosePlayerFile();
}

// A node: waits for the start, then its callers, each visit in turn.
[[noreturn]] void Node(int node, int startPipe, int stopPipe) {
  char go;
  while (read(startPipe, &go, 1) < 0) {
  }
  int code = 0;
  try {
    platform::UseSystemClock();  // waits for a lock are real pauses here
    session::GameConfig.MultiNode = true;
    if (node == kNodes) {
      Maintenance(stopPipe);
    } else {
      for (std::size_t v = 0; v < 3; ++v)
        for (int caller = 0; caller < kCallers; ++caller) Session(node, caller, Visits(node, caller)[v]);
    }
  } catch (const platform::ProgramEnd& end) {
    code = end.code == 0 ? 99 : end.code;
  } catch (...) {
    code = 98;
  }
  _exit(code);
}

class PlayerStress : public PlayerDir {};

TEST_F(PlayerStress, NodesCreatingPlayersAndSavingDaysAtOnceLoseNothing) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove("KENOUSER.DAT");
    // In even rounds the nodes also race to create the file itself.
    if (round % 2 == 1) WriteWholeFile("KENOUSER.DAT", HeaderBytes() + Encoded(NewPlayer("OLD", "PLAYER")));

    int start[2], stop[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(stop), 0);
    std::vector<pid_t> nodes;
    for (int node = 0; node <= kNodes; ++node) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(start[1]);
        close(stop[1]);
        Node(node, start[0], stop[0]);
      }
      nodes.push_back(pid);
    }
    close(start[0]);
    close(stop[0]);
    close(start[1]);  // all nodes go at once
    for (pid_t pid : nodes) {
      if (pid == nodes.back()) close(stop[1]);  // the callers are done: the maintenance stops
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    const std::string bytes = ReadWholeFile("KENOUSER.DAT");
    const std::size_t first = round % 2 == 1 ? 2 : 1;
    ASSERT_EQ(bytes.size(), (first + kNodes * kCallers) * kPlayerRecordSize);
    EXPECT_EQ(bytes.substr(0, kPlayerRecordSize), HeaderBytes());
    std::set<std::string> seen;
    for (std::size_t n = first; n < bytes.size() / kPlayerRecordSize; ++n) {
      const PlayerRecord p = Decoded(bytes, n);
      // Whole: written back it gives the same bytes.
      EXPECT_EQ(Encoded(p), bytes.substr(n * kPlayerRecordSize, kPlayerRecordSize));
      const std::string name = p.firstName + " " + p.lastName;
      EXPECT_TRUE(seen.insert(name).second) << name << " has two records";
      const int node = std::stoi(p.firstName.substr(4));
      const int caller = std::stoi(p.lastName.substr(6));
      ASSERT_EQ(name, CallerName(node, caller));

      std::map<int, int> played;
      int games = 0;
      for (const Visit& v : Visits(node, caller)) {
        played[v.day] += v.games;
        games += v.games;
      }
      for (int d = 1; d <= 31; ++d) {
        const bool wasPlayed = played.count(d) != 0;
        EXPECT_EQ(p.days[d].played, wasPlayed ? 1 : 0) << name << " day " << d;
        EXPECT_EQ(p.days[d].gamesLeft, wasPlayed ? 10 - played[d] : 10) << name << " day " << d;
      }
      EXPECT_EQ(p.daysPlayed, played.size()) << name;
      EXPECT_EQ(p.totalGames, games) << name;
      // 0, then 5 and 10 more, with 100 from the maintenance in between or not.
      EXPECT_TRUE(p.totalMoney == 10 || p.totalMoney == 110) << name << " has " << p.totalMoney;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kNodes * kCallers));
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
