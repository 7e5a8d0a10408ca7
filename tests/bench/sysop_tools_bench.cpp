// The sysop's tools on a big player file: the wall-clock seconds of
// `--players --json`, `--delete-player` and `--maintenance` (a new month:
// every record rewritten) with 100,000 players, the real binary run as a BBS's
// nightly event would run it.
//
// Build and run by hand (not a test):
//   cmake -S . -B build-bench -G Ninja -DQORKENO_BENCH=ON
//   ninja -C build-bench sysop_tools_bench
//   build-bench/tests/bench/sysop_tools_bench [runs [players]]
//
// runs: 5 by default, the median reported; players: 100000 by default. Each
// run starts from a fresh copy of the same player file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Text(const std::string& s, std::size_t n) {
  std::string f(1, static_cast<char>(s.size()));
  f += s;
  f.resize(n + 1, '\0');
  return f;
}

// P<n>, the first name of player n.
std::string FirstName(int n) {
  std::string name(1, 'P');
  return name += std::to_string(n);
}

// A header and `count` players named P<n> SMITH, each with a month's play.
std::string PlayerFile(int count) {
  std::string file = Text("1.0", 10) + std::string(95, '\0');
  for (int n = 1; n <= count; ++n) {
    std::string r = Text(FirstName(n), 10) + Text("SMITH", 15) + Text("02/20/94", 8);
    r += '\x03';  // make-up days left
    r += '\x05';  // days played
    r += std::string("\x14\x00", 2);                                  // 20 games
    const int money = (n % 7) * 50;                                   // some broke
    for (int i = 0; i < 4; ++i) r += static_cast<char>((money >> (8 * i)) & 0xFF);
    for (int d = 1; d <= 31; ++d) r += std::string(d <= 5 ? "\x06\x01" : "\x0A\x00", 2);
    file += r;
  }
  return file;
}

std::string Hiscore() {
  std::string b = Text("02/01/94", 8) + Text("02/28/94", 8) + Text("NO ONE", 30) + std::string(4, '\0') +
                  Text("NO ONE", 30) + std::string(4, '\0') + std::string("\xE8\x03\x00\x00", 4);
  for (int i = 0; i < 10; ++i) b += Text("ZZZ", 30) + Text("        ", 8) + std::string(7, '\0');
  return b;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Seconds of one run of `qorkeno QORKENO.CFG args...` in a fresh game
// directory holding `file`, standard output to /dev/null.
double Run(const std::string& file, const std::vector<std::string>& args) {
  e2e::GameDir dir;
  dir.Write("KENOUSER.DAT", file);
  dir.Write("HISCORE.DAT", Hiscore());
  std::vector<std::string> all = {"QORKENO.CFG"};
  all.insert(all.end(), args.begin(), args.end());
  e2e::RunOptions options = e2e::InGameDir(dir, all);
  options.fakeDate = "1994-03-01 03:00:00";
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC), out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const Clock::time_point start = Clock::now();
  e2e::Door door(options, in, out);
  const std::optional<int> code = door.WaitForExit(120000);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(in);
  close(out);
  if (code != 0) {
    std::fprintf(stderr, "%s: exit %d\n%s", args[0].c_str(), code.value_or(-1), door.stderrText().c_str());
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int players = argc > 2 ? std::max(2, std::atoi(argv[2])) : 100000;
  const std::string file = PlayerFile(players);
  const std::string middle = FirstName(players / 2) + " SMITH";
  const std::vector<std::vector<std::string>> commands = {
      {"--players", "--json"}, {"--delete-player", middle}, {"--maintenance"}};
  std::printf("%d players, %d runs each (median; the start of the program included)\n", players, runs);
  for (const auto& args : commands) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) seconds.push_back(Run(file, args));
    std::string name;
    for (const std::string& a : args) name += (name.empty() ? "" : " ") + a;
    std::printf("  %-36s %8.3f s\n", name.c_str(), Median(seconds));
  }
  return 0;
}
