// The stored layouts of KENOUSER.DAT and HISCORE.DAT, the bulletins' layout,
// and a caller's keys through a day of play, for the end-to-end tests of the
// player records and the standings. The layouts are written out here on their
// own (not taken from the program), so a test compares the program's files
// with the layout itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace e2e::records {

// ------------------------------------------------------------ field coding

inline std::string Text(const std::string& s, std::size_t n) {
  std::string f(1, static_cast<char>(s.size()));
  f += s;
  f.resize(n + 1, '\0');
  return f;
}

inline std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

inline std::string TextAt(const std::string& b, std::size_t at, std::size_t n) {
  std::size_t len = static_cast<unsigned char>(b.at(at));
  if (len > n) len = n;
  return b.substr(at + 1, len);
}

inline std::uint32_t LeAt(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + i))) << (8 * i);
  return v;
}

// ------------------------------------------------------------ KENOUSER.DAT

constexpr std::size_t kPlayerSize = 106;

struct Player {
  std::string first, last, lastDate;
  int daysLeft = 6, daysPlayed = 0, totalGames = 0;
  std::int32_t money = 100;
  int gamesLeft[32] = {};
  int played[32] = {};

  // A player with the starting values of this installation (10 games a day,
  // 5 extra days).
  static Player Starting(std::string first, std::string last, std::string lastDate) {
    Player p;
    p.first = std::move(first);
    p.last = std::move(last);
    p.lastDate = std::move(lastDate);
    for (int d = 1; d <= 31; ++d) p.gamesLeft[d] = 10;
    return p;
  }
};

inline std::string PlayerBytes(const Player& p) {
  std::string b = Text(p.first, 10) + Text(p.last, 15) + Text(p.lastDate, 8) + Le(p.daysLeft, 1) +
                  Le(p.daysPlayed, 1) + Le(static_cast<std::uint16_t>(p.totalGames), 2) +
                  Le(static_cast<std::uint32_t>(p.money), 4);
  for (int d = 1; d <= 31; ++d) b += Le(p.gamesLeft[d], 1) + Le(p.played[d], 1);
  return b;
}

inline std::string HeaderRecord() { return Text("1.0", 10) + std::string(kPlayerSize - 11, '\0'); }

inline std::string PlayerFile(const std::vector<Player>& players) {
  std::string f = HeaderRecord();
  for (const Player& p : players) f += PlayerBytes(p);
  return f;
}

// Record n (1 = the first player) of a player file.
inline Player PlayerAt(const std::string& file, int n) {
  const std::string b = file.substr(static_cast<std::size_t>(n) * kPlayerSize, kPlayerSize);
  Player p;
  p.first = TextAt(b, 0, 10);
  p.last = TextAt(b, 11, 15);
  p.lastDate = TextAt(b, 27, 8);
  p.daysLeft = static_cast<int>(LeAt(b, 36, 1));
  p.daysPlayed = static_cast<int>(LeAt(b, 37, 1));
  p.totalGames = static_cast<std::int16_t>(LeAt(b, 38, 2));
  p.money = static_cast<std::int32_t>(LeAt(b, 40, 4));
  for (int d = 1; d <= 31; ++d) {
    p.gamesLeft[d] = static_cast<int>(LeAt(b, 44 + 2 * (d - 1), 1));
    p.played[d] = static_cast<int>(LeAt(b, 45 + 2 * (d - 1), 1));
  }
  return p;
}

// ------------------------------------------------------------ HISCORE.DAT

struct Slot {
  std::string name = "ZZZ", lastDate = "        ";
  int days = 0, games = 0;
  std::int32_t money = 0;
};

struct Scores {
  std::string monthDate, dayDate;
  std::string allTimeName = "NO ONE";
  std::int32_t allTimeMoney = 0;
  std::string lastMonthName = "NO ONE";
  std::int32_t lastMonthMoney = 0;
  std::int32_t jackpot = 1000;
  Slot slots[10];
};

inline std::string ScoresBytes(const Scores& s) {
  std::string b = Text(s.monthDate, 8) + Text(s.dayDate, 8) + Text(s.allTimeName, 30) +
                  Le(static_cast<std::uint32_t>(s.allTimeMoney), 4) + Text(s.lastMonthName, 30) +
                  Le(static_cast<std::uint32_t>(s.lastMonthMoney), 4) + Le(static_cast<std::uint32_t>(s.jackpot), 4);
  for (const Slot& e : s.slots)
    b += Text(e.name, 30) + Text(e.lastDate, 8) + Le(e.days, 1) + Le(static_cast<std::uint16_t>(e.games), 2) +
         Le(static_cast<std::uint32_t>(e.money), 4);
  return b;
}

inline Scores ScoresFrom(const std::string& b) {
  Scores s;
  s.monthDate = TextAt(b, 0, 8);
  s.dayDate = TextAt(b, 9, 8);
  s.allTimeName = TextAt(b, 18, 30);
  s.allTimeMoney = static_cast<std::int32_t>(LeAt(b, 49, 4));
  s.lastMonthName = TextAt(b, 53, 30);
  s.lastMonthMoney = static_cast<std::int32_t>(LeAt(b, 84, 4));
  s.jackpot = static_cast<std::int32_t>(LeAt(b, 88, 4));
  for (int i = 0; i < 10; ++i) {
    const std::size_t at = 92 + 47 * static_cast<std::size_t>(i);
    Slot& e = s.slots[i];
    e.name = TextAt(b, at, 30);
    e.lastDate = TextAt(b, at + 31, 8);
    e.days = static_cast<int>(LeAt(b, at + 40, 1));
    e.games = static_cast<std::int16_t>(LeAt(b, at + 41, 2));
    e.money = static_cast<std::int32_t>(LeAt(b, at + 43, 4));
  }
  return s;
}

// HISCORE.DAT with today's maintenance already done (today as MM/DD/YY), so
// the caller's record is used as the test wrote it.
inline Scores Maintained(const std::string& today) {
  Scores s;
  s.monthDate = today.substr(0, 2) + "/01/" + today.substr(6, 2);
  s.dayDate = today;
  return s;
}

// ------------------------------------------------------------ bulletins

inline std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
inline std::string Centered(const std::string& s, int width) {
  const int left = (width - static_cast<int>(s.size())) / 2;
  return Repeat(' ', left) + s + Repeat(' ', width - left - static_cast<int>(s.size()));
}
inline std::string Commas(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// CP437 bytes of the frame characters.
constexpr char kBox = '\xFE', kThin = '\xC4', kDouble = '\xCD', kHalf = '\xDF';

// The ASCII bulletin of a table whose rows are given as their 78 (or 70 blank)
// characters.
inline std::string AsciiBulletin(const Scores& s, const std::vector<std::string>& rows) {
  std::vector<std::string> lines = {
      "\f",
      Repeat(' ', 24) + kBox + "  QOR Keno High Scores " + kBox + Repeat(' ', 22),
      Repeat(kThin, 78),
      Centered("All Time Hi Scorer: " + s.allTimeName + " with $" + Commas(s.allTimeMoney), 79),
      Repeat(' ', 5) + Repeat(kThin, 70),
      Centered("Last Months Hi Scorer: " + s.lastMonthName + " with $" + Commas(s.lastMonthMoney), 79),
      Repeat(kDouble, 79),
      "           Player                      Days   Games",
      "   Number  Name                       Played  Played  Last Date    Total Money",
      Repeat(kDouble, 79),
  };
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.push_back(Repeat(kHalf, 79));
  lines.push_back(Repeat(' ', 20) + "Copyright (C) 1994 QOR Software");
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string AnsiBulletin(const Scores& s, const std::vector<std::string>& rows) {
  const std::string red = "\x1b[0;31m", white = "\x1b[1;37m", yellow = "\x1b[1;33m", green = "\x1b[1;32m",
                    cyan = "\x1b[1;36m";
  auto scorer = [&](const std::string& label, const std::string& name, std::int32_t money) {
    return Centered(green + label + white + name + " " + green + "with " + white + "$" + Commas(money), 106);
  };
  std::vector<std::string> lines = {
      "\f",
      Repeat(' ', 24) + white + kBox + "  " + yellow + "QOR Keno High Scores " + white + kBox + "    ",
      red + Repeat(kThin, 79),
      scorer("All Time Hi Scorer: ", s.allTimeName, s.allTimeMoney),
      Repeat(' ', 5) + white + Repeat(kThin, 70),
      scorer("Last Months Hi Scorer: ", s.lastMonthName, s.lastMonthMoney),
      red + Repeat(kDouble, 79),
      cyan + "           Player                      Days   Games",
      cyan + "   Number  Name                       Played  Played   Last Day    Total Money",
      red + Repeat(kDouble, 79),
  };
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.push_back(red + Repeat(kHalf, 79));
  lines.push_back(Repeat(' ', 20) + white + "Copy" + yellow + "right (C) 1994 QOR Software");
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::vector<std::string> BlankRows(int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), Repeat(' ', 70));
}

// ------------------------------------------------------------ the caller's keys

// Polls the screen until the condition holds, or the deadline passes.
inline bool WaitUntil(Door& door, const std::function<bool(const Screen&)>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    door.Poll();
    if (done(door.screen())) return true;
    if (!door.running() || std::chrono::steady_clock::now() >= end) return done(door.screen());
    door.ReadFor(20);
  }
}

// Plays games with the computer's picks ("C") and a key after each draw until
// `endText` shows on `endRow`; returns the number of draws seen, or -1 when
// the deadline passed. A money event may come before any key and swallow it,
// so a "C" that brought no draw is sent again once the event is over.
inline int PlayUntil(Door& door, std::string_view endText, int endRow, int ms = 120000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int games = 0;
  bool wantPick = false;  // a selection is waiting for its key
  auto drawn = [](const Screen& s) { return s.Contains("Press a key to continue", 13); };
  auto event = [](const Screen& s) {
    return s.Contains("lucky day", 9) || s.Contains("Bummer", 9) || s.Contains("pickpocketed", 9);
  };
  while (std::chrono::steady_clock::now() < end) {
    door.Poll();
    const Screen s = door.screen();
    if (s.Contains(endText, endRow)) return games;
    if (!door.running()) return -1;
    if (drawn(s)) {
      ++games;
      wantPick = false;
      door.Send(" ");
      if (!WaitUntil(door, [&](const Screen& t) { return !drawn(t); }, 5000)) return -1;
    } else if (event(s)) {
      wantPick = true;
      WaitUntil(door, [&](const Screen& t) { return !event(t); }, 5000);
    } else if (wantPick || s.Contains("Please choose your spots", 9)) {
      wantPick = true;
      door.Send("c");
      WaitUntil(door, [&](const Screen& t) { return drawn(t) || event(t) || t.Contains(endText, endRow); }, 3000);
    } else {
      door.ReadFor(20);
    }
  }
  return -1;
}

}  // namespace e2e::records
