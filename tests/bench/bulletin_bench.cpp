// One bulletin refresh with a large player file: KENOUSER.DAT with 10,000
// and 100,000 players, the caller found (the last player), then the refresh
// the close screen makes (RefreshScores of the standings only: HISCORE.DAT read,
// the caller ranked in, both bulletins and HISCORE.DAT rewritten) and the one
// after a day of play (the caller's record written as well). Neither reads
// the player file, so neither should depend on the number of players.
//
//   bulletin_bench [base directory]   (a new directory is made in it, default
//   /tmp, and removed at the end; the disk it is on sets the figures)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "door/io/door_session.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "session/config.h"
#include "session/log.h"
#include "session/state.h"

namespace fs = std::filesystem;

namespace {

void WritePlayers(int count) {
  std::ofstream out(players::kPlayerFileName, std::ios::binary | std::ios::trunc);
  unsigned char bytes[players::kPlayerRecordSize];
  players::PlayerRecord header;
  header.firstName = "1.0";
  players::EncodePlayer(header, bytes);
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  for (int n = 1; n <= count; ++n) {
    players::PlayerRecord p;
    p.firstName = "PLAYER";
    p.lastName = 'P' + std::to_string(n);
    p.lastDateOn = session::SessionState.TodayText;
    p.daysLeft = 6;
    p.daysPlayed = 1;
    p.totalGames = 10;
    p.totalMoney = 100 + 5 * (n % 1000);
    for (int d = 1; d <= 31; ++d) p.days[d].gamesLeft = 10;
    players::EncodePlayer(p, bytes);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds of each of `runs` calls.
template <class F>
std::vector<double> Time(int runs, F f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return ms;
}

void Measure(int count) {
  WritePlayers(count);
  fs::remove("HISCORE.DAT");
  fs::remove("BULLETIN.ASC");
  fs::remove("BULLETIN.ANS");
  const std::string last = 'P' + std::to_string(count);
  door::DoorSession.UserName = "PLAYER " + last;
  door::DoorSession.FirstName = "PLAYER";

  players::OpenPlayerFile();
  players::FindPlayer("PLAYER", last);
  scores::LoadHighScores();
  for (int i = 1; i <= 10; ++i)  // a full table
    scores::HighScores.entries[i] = {"LEADER " + std::to_string(i), session::SessionState.TodayText, 3,
                                     static_cast<std::int16_t>(30), 100000 - 1000 * i};
  scores::SaveHighScores();
  scores::RefreshScores(scores::Refresh::StandingsOnly);  // both bulletins exist from here on

  const double quiet = Median(Time(21, [] { scores::RefreshScores(scores::Refresh::StandingsOnly); }));
  const double day = Median(Time(21, [] {
    session::SessionState.GameNumber = 1;  // a day of no games: the record is written all the same
    scores::RefreshScores(scores::Refresh::RecordDayOfPlay);
  }));
  players::ClosePlayerFile();
  std::printf("%7d players: refresh (standings only) %7.3f ms, refresh after a day of play %7.3f ms (median of 21)\n",
              count, quiet, day);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  std::string pattern = (base / "qorkeno-bulletin-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  fs::current_path(dir);

  session::GameConfig.AsciiBulletin = "BULLETIN.ASC";
  session::GameConfig.AnsiBulletin = "BULLETIN.ANS";
  session::GameConfig.GamesPerDay = 10;
  session::GameConfig.GamesPerDayText = "10";
  session::GameConfig.TotalExtraDays = 5;
  session::GameConfig.ExtraStartDay = 20;
  session::SessionState.TodayText = session::DateText();
  session::SessionState.PlayDay = static_cast<std::int16_t>(session::TodayDay());

  std::printf("directory: %s\n", fs::current_path().c_str());
  for (const int count : {10000, 100000}) Measure(count);
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
