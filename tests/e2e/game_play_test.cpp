// Days of Keno in a local session as the sysop plays them: computer picks and
// hand-marked spots, wins and losses paid by the table, a day quit half-way,
// the closing screens, and the activity log's lines.
//
// The draws are not known in advance (the generator is seeded from the
// system's entropy), so each game is checked for consistency: the matches on
// the board, the result rows and the money field agree with the pay table.
// A money event may come before any key of a selection; its message takes the
// key that ends it, so the player presses again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

constexpr int kSettleRow = 13;

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// Columns col..col+count-1 of a row.
std::string Field(const Screen& s, int row, int col, int count) {
  std::string out;
  for (int c = col; c < col + count; ++c) out += s.At(c, row).glyph;
  return out;
}

// Board number n's cell (its second column).
const Cell& BoardCell(const Screen& s, int n) { return s.At(6 + 5 * ((n - 1) % 8), 3 + 2 * ((n - 1) / 8)); }
bool IsCursor(const Cell& c) { return c.fg == 15 && c.bg == 7; }
bool IsJustMarked(const Cell& c) { return c.fg == 15 && c.bg == 3 && c.blink; }
bool IsHit(const Cell& c) { return c.fg == 11 && c.bg == 0 && c.blink; }
bool IsDrawn(const Cell& c) { return c.fg == 14 && c.bg == 0 && !c.blink; }
bool IsPicked(const Cell& c) { return c.fg == 15 && c.bg == 0 && !c.blink; }

int CursorAt(const Screen& s) {
  for (int n = 1; n <= 80; ++n)
    if (IsCursor(BoardCell(s, n))) return n;
  return 0;
}

std::int64_t MoneyField(const Screen& s) {
  std::string digits;
  for (char c : Field(s, 6, 50, 12))
    if (c >= '0' && c <= '9') digits += c;
  return digits.empty() ? -1 : std::stoll(digits);
}

std::string Commas(std::int64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// What a settled game showed.
struct Settled {
  int matches = -1;
  std::string paid;          // row 11
  std::int64_t before = 0;   // the money field: the money before the result
  std::int64_t change = 0;   // by the pay table
  std::vector<int> picks;    // hits and white cells
};

class Player {
 public:
  explicit Player(Door& door) : door_(door) {}

  // Waits until the screen satisfies `done`; false at the deadline.
  bool WaitFor(const std::function<bool(const Screen&)>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      door_.Poll();
      const Screen s = door_.screen();
      NoteEvent(s);
      if (done(s)) return true;
      if (!door_.running() || std::chrono::steady_clock::now() > deadline) return false;
      usleep(5000);
    }
  }

  // Presses a key during the selection until it has had its effect: a money
  // event before the key takes it away.
  bool Press(std::string_view key, const std::function<bool(const Screen&)>& done) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      const int eventsBefore = events_;
      door_.Send(key);
      // Once an event's message has come and gone, the key went with it.
      bool lost = false;
      if (WaitFor(
              [&](const Screen& s) {
                if (done(s)) return true;
                lost = events_ > eventsBefore && Trim(Field(s, 9, 49, 29)).empty() && Trim(Field(s, 11, 49, 29)).empty();
                return lost;
              },
              3000) &&
          !lost)
        return true;
    }
    return false;
  }

  bool AtSettlement(const Screen& s) const {
    return Trim(Field(s, kSettleRow, 49, 29)) == "Press a key to continue";
  }

  // Reads the settled game off the screen and checks it against the table.
  Settled Settle() {
    const Screen s = door_.screen();
    Settled g;
    const std::string words[] = {"You didn't match any!",     "You matched one number",   "You matched two numbers",
                                 "You matched three numbers", "You matched four numbers", "You matched five numbers",
                                 "You matched six numbers",   "You matched seven numbers", "You matched all eight!"};
    const std::int64_t prizes[] = {-5, -5, 10, 100, 500, 1000, 5000, 10000, 0};
    const std::string matched = Trim(Field(s, 9, 49, 29));
    for (int m = 0; m < 9; ++m)
      if (matched == words[m]) g.matches = m;
    EXPECT_GE(g.matches, 0) << matched;
    g.paid = Trim(Field(s, 11, 49, 29));
    g.before = MoneyField(s);
    int hits = 0, drawn = 0;
    for (int n = 1; n <= 80; ++n) {
      const Cell& c = BoardCell(s, n);
      hits += IsHit(c);
      drawn += IsDrawn(c);
      if (IsHit(c) || IsPicked(c)) g.picks.push_back(n);
    }
    EXPECT_EQ(hits, g.matches) << s.Text();
    EXPECT_EQ(hits + drawn, 20) << s.Text();
    EXPECT_EQ(g.picks.size(), 8u) << s.Text();
    if (g.matches >= 0 && g.matches < 8) {
      g.change = prizes[g.matches];
      EXPECT_EQ(g.paid, g.change < 0 ? "You lost $5" : "You won $" + Commas(g.change)) << matched;
    }
    // White on blue and yellow on blue.
    EXPECT_EQ(s.At(49, 9).fg, 15);
    EXPECT_EQ(s.At(49, 9).bg, 1);
    EXPECT_EQ(s.At(49, 11).fg, 14);
    return g;
  }

  // The money events seen so far, by their effect on the money.
  std::int64_t EventMoney() const { return eventMoney_; }

 private:
  // A money event's message stands on rows 9 and 11 while it pauses.
  void NoteEvent(const Screen& s) {
    const std::string first = Trim(Field(s, 9, 49, 29));
    const std::string second = Trim(Field(s, 11, 49, 29));
    const std::string shown = first + "|" + second;
    if (shown == lastEvent_) return;
    std::int64_t amount = 0;
    if (first == "This is your lucky day!") {
      for (std::int64_t found : {20, 50, 100, 500})
        if (second == "You found $" + std::to_string(found) + "!!") amount = found;
    } else if (first == "You pickpocketed" && second == "someone and got $500!!") {
      amount = 500;
    } else if (first == "Bummer dude!  Someone" && second == "stole $1000 from you!") {
      amount = -1000;
    } else {
      if (first.empty() && second.empty()) lastEvent_.clear();
      return;
    }
    lastEvent_ = shown;
    eventMoney_ += amount;
    ++events_;
  }

  Door& door_;
  std::string lastEvent_;
  std::int64_t eventMoney_ = 0;
  int events_ = 0;
};

std::vector<std::string> LogLines(const GameDir& dir) {
  const std::string log = dir.Read("QORKENO.1");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    if (end == std::string::npos) end = log.size();
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A stamped line of today's log, its text.
std::string Stamped(const std::string& line) {
  static const std::regex stamp(R"(03/07/94 9:[0-5]\d:[0-5]\d a\.m\. (.*))");
  std::smatch m;
  EXPECT_TRUE(std::regex_match(line, m, stamp)) << line;
  return m.size() > 1 ? m[1].str() : "";
}

std::string LoggedResult(const Settled& g) { return g.change < 0 ? "Jane lost $5" : "Jane won $" + Commas(g.change); }

// A full configured day of three games: two computer picks around a game of
// eight spots marked by hand, then the closing screens and exit code 0.
TEST(GameDay, ComputerPicksAndHandMarkedSpotsArePaidByTheTable) {
  GameDir dir;
  ThreeGamesADay(dir);
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  Player player(door);

  door.Send("p");
  ASSERT_TRUE(door.WaitForText("Messages", 8)) << door.screen().Text();
  std::vector<Settled> games;
  std::int64_t expected = 100;  // a new player's money
  std::int64_t eventsCounted = 0;
  for (int game = 1; game <= 3; ++game) {
    const std::string number = game < 10 ? ' ' + std::to_string(game) : std::to_string(game);
    // Each game starts on a clean board and message area, once the screen
    // has been painted whole (the game number and cursor may come first).
    const auto cleanBoard = [&](const Screen& s) {
      int normal = 0;
      for (int n = 1; n <= 80; ++n) normal += BoardCell(s, n).fg == 9 && BoardCell(s, n).bg == 0;
      bool emptyMessages = true;
      for (int row : {10, 12, 13, 14}) emptyMessages = emptyMessages && Trim(Field(s, row, 49, 29)).empty();
      return normal == 79 && emptyMessages;
    };
    ASSERT_TRUE(player.WaitFor(
        [&](const Screen& s) { return Field(s, 3, 58, 2) == number && CursorAt(s) == 1 && cleanBoard(s); }, kDeadlineMs))
        << "game " << game << "\n"
        << door.screen().Text();
    EXPECT_EQ(Trim(Field(door.screen(), 3, 74, 4)), "7th");
    EXPECT_EQ(Trim(Field(door.screen(), 6, 66, 12)), "$5");
    if (game == 2) {
      // Eight spots by hand, down the diagonal 1, 10, 19, ... 64, with every
      // marking key; a marked spot shows white on light cyan under the cursor.
      const char* marks[] = {"\r", " ", "0", "5", "\r", " ", "0", "5"};
      for (int i = 0; i < 8; ++i) {
        const int spot = 1 + 9 * i;
        if (i > 0) {
          ASSERT_TRUE(player.Press("2", [&](const Screen& s) { return CursorAt(s) == spot - 1; })) << door.screen().Text();
          ASSERT_TRUE(player.Press("6", [&](const Screen& s) { return CursorAt(s) == spot; })) << door.screen().Text();
        }
        ASSERT_TRUE(player.Press(marks[i], [&](const Screen& s) {
          return i == 7 ? player.AtSettlement(s) : IsJustMarked(BoardCell(s, spot));
        })) << door.screen().Text();
      }
    } else {
      ASSERT_TRUE(player.Press(game == 1 ? "c" : "C", [&](const Screen& s) { return player.AtSettlement(s); }))
          << door.screen().Text();
    }
    Settled g = player.Settle();
    if (game == 2) {
      EXPECT_EQ(g.picks, (std::vector<int>{1, 10, 19, 28, 37, 46, 55, 64}));
    }
    // The money field before the result is the money after the last game and
    // the events of this selection.
    expected += player.EventMoney() - eventsCounted;
    eventsCounted = player.EventMoney();
    EXPECT_EQ(g.before, expected) << game;
    expected += g.change;
    games.push_back(g);
    door.Send("x");
    if (game < 3) {
      // Between games the message area is blank and the last marks are gone.
      ASSERT_TRUE(player.WaitFor([&](const Screen& s) { return Field(s, 3, 58, 2) != number; }, kDeadlineMs));
    }
  }
  // After the last game the money field shows the day's result.
  ASSERT_TRUE(door.WaitForText("Would You Like To View The Scores?", 23)) << door.screen().Text();
  EXPECT_EQ(MoneyField(door.screen()), expected);
  const Screen last = door.screen();
  for (int n = 1; n <= 80; ++n) {
    const Cell& c = BoardCell(last, n);
    EXPECT_TRUE(c.fg == 9 && c.bg == 0) << n << " keeps a mark";
  }
  door.Send("n");
  ASSERT_TRUE(door.WaitForText("Thanks for Playing QOR Keno, Jane", 3)) << door.screen().Text();
  ExpectEnd(door, 0);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));

  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), 7u) << dir.Read("QORKENO.1");
  EXPECT_EQ(lines[0], std::string(63, '-'));
  EXPECT_EQ(Stamped(lines[1]), "User Jane Doe entered QOR Keno");
  EXPECT_EQ(Stamped(lines[2]), "User Jane Doe played Games for day 7");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Stamped(lines[3 + i]), LoggedResult(games[i])) << i;
  EXPECT_EQ(Stamped(lines[6]), "User Jane Doe exited QOR Keno normally");
}

// Q during the second game's selection ends the day at once: no draw, no
// charge; then the closing screens and exit code 0.
TEST(GameDay, QuitMidDay) {
  GameDir dir;
  ThreeGamesADay(dir);
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  Player player(door);

  door.Send("p");
  ASSERT_TRUE(player.WaitFor([](const Screen& s) { return CursorAt(s) == 1; }, kDeadlineMs)) << door.screen().Text();
  ASSERT_TRUE(player.Press("c", [&](const Screen& s) { return player.AtSettlement(s); })) << door.screen().Text();
  const Settled g = player.Settle();
  const std::int64_t after = g.before + g.change;
  const std::int64_t eventsCounted = player.EventMoney();
  door.Send("x");
  ASSERT_TRUE(player.WaitFor([](const Screen& s) { return Field(s, 3, 58, 2) == " 2" && CursorAt(s) == 1; }, kDeadlineMs))
      << door.screen().Text();
  ASSERT_TRUE(player.Press("q", [](const Screen& s) { return s.Contains("Would You Like To View The Scores?", 23); }))
      << door.screen().Text();
  // The game quit costs nothing: only a money event can have changed the money.
  EXPECT_EQ(MoneyField(door.screen()), after + player.EventMoney() - eventsCounted);
  door.Send("n");
  ASSERT_TRUE(door.WaitForText("Thanks for Playing QOR Keno, Jane", 3)) << door.screen().Text();
  ExpectEnd(door, 0);

  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), 5u) << dir.Read("QORKENO.1");
  EXPECT_EQ(Stamped(lines[2]), "User Jane Doe played Games for day 7");
  EXPECT_EQ(Stamped(lines[3]), LoggedResult(g));
  EXPECT_EQ(Stamped(lines[4]), "User Jane Doe exited QOR Keno normally");
}

}  // namespace
}  // namespace e2e
