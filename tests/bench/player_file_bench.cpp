// The player file at size: finding the last player, and the daily and monthly
// maintenance passes, with 10,000 to 100,000 players, in single-node and in
// multi-node mode (where every write is bracketed by a record lock).
// Prints the best of a few runs of each, in milliseconds.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "players/playerfile.h"
#include "session/config.h"
#include "session/state.h"

namespace {

constexpr int kRuns = 3;

std::string Name(int n) { return 'P' + std::to_string(n); }

// KENOUSER.DAT with `players` players after the header; every one broke when
// `broke`, else each with 100 dollars.
void WriteFile(int players, bool broke) {
  std::string bytes(static_cast<std::size_t>(players + 1) * players::kPlayerRecordSize, '\0');
  players::PlayerRecord rec;
  rec.firstName = "1.0";
  players::EncodePlayer(rec, reinterpret_cast<unsigned char*>(bytes.data()));
  for (int n = 1; n <= players; ++n) {
    rec = players::PlayerRecord{};
    rec.firstName = Name(n);
    rec.lastName = "BENCH";
    rec.lastDateOn = "03/07/94";
    players::SetStartingValues(rec);
    rec.totalMoney = broke ? 0 : 100;
    players::EncodePlayer(rec, reinterpret_cast<unsigned char*>(bytes.data()) +
                                   static_cast<std::size_t>(n) * players::kPlayerRecordSize);
  }
  std::ofstream("KENOUSER.DAT", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <typename Operation>
double BestMs(int players, bool broke, Operation operation) {
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    WriteFile(players, broke);
    players::OpenPlayerFile();
    const auto start = std::chrono::steady_clock::now();
    operation();
    const auto end = std::chrono::steady_clock::now();
    players::ClosePlayerFile();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

}  // namespace

int main() {
  char dir[] = "/tmp/qorkeno-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  std::filesystem::current_path(dir);
  session::GameConfig.GamesPerDay = 10;
  session::GameConfig.GamesPerDayText = "10";
  session::GameConfig.TotalExtraDays = 5;
  session::SessionState.TodayText = "03/07/94";

  std::printf("%-7s %8s %10s %16s %16s %12s\n", "mode", "players", "find last", "daily (none)", "daily (all)",
              "monthly");
  for (bool multiNode : {false, true}) {
    session::GameConfig.MultiNode = multiNode;
    for (int players : {10000, 25000, 50000, 100000}) {
      const std::string last = Name(players);
      const double find = BestMs(players, false, [&] { players::FindPlayer(last, "BENCH"); });
      if (players::CurrentRecordNumber != players) return 2;
      const double dailyNone = BestMs(players, false, [] { players::DailyMoneyReset(); });
      const double dailyAll = BestMs(players, true, [] { players::DailyMoneyReset(); });
      const double monthly = BestMs(players, false, [] { players::MonthlyPlayerReset(); });
      std::printf("%-7s %8d %8.1f ms %13.1f ms %13.1f ms %9.1f ms\n", multiNode ? "multi" : "single", players,
                  find, dailyNone, dailyAll, monthly);
    }
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
