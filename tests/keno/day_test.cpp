// A day of play: games until the day's allowance is used, the caller quits or
// the money is gone. A player at the keyboard answers whatever the game waits
// for, so money events between the keys change nothing in the course of a day.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "keno/board.h"
#include "keno/day.h"
#include "keno/draw.h"
#include "keno/round.h"
#include "keno_fixture.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "players/playerfile.h"
#include "session/config.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"

namespace {

using namespace keno;
using keno_test::CellsIn;
using keno_test::Message;
using session_test::Cells;
using session_test::Script;

std::string Trimmed(const std::string& s) { return support::TrimChar(support::Trim::Both, ' ', s); }

// What the player saw of each game.
struct GameSeen {
  std::string number;         // the game number field at the first key of the game
  std::string matched;        // row 9 at "Press a key to continue"
  std::string paid;           // row 11 then
  std::int32_t fieldBefore = 0;  // the money field then: the money before the result
  std::int32_t moneyAfter = 0;   // the money after the result
  int hits = 0, drawn = 0;    // board cells blinking light cyan, and yellow
};

std::int32_t MoneyField() {
  std::string digits;
  for (char c : Cells(6, 50, 12))
    if (c >= '0' && c <= '9') digits += c;
  return static_cast<std::int32_t>(std::stol(digits));
}

class Day : public keno_test::Game {
 protected:
  void SetUp() override {
    keno_test::Game::SetUp();
    door::DoorSession.TimeLimit = 1000;  // every key wait moves the test clock
    session::SessionState.PlayDay = 7;
    session::SessionState.GameNumber = 1;
    players::Player.totalMoney = 100;
    DrawBoardScreen();
    Script().onPrompt = [this] { Look(); };
    platform::SetTypistObserver(session_test::ObservePrompt);
  }

  void Allow(int games) { players::Player.days[7].gamesLeft = static_cast<std::uint8_t>(games); }

  // At each wait: answer the settlement's key, let an event's pause run out,
  // or give the selection its next key ("c" when the list is used up).
  void Look() {
    if (Trimmed(Message(13)) == "Press a key to continue") {
      if (games.empty()) games.emplace_back();
      GameSeen& g = games.back();
      g.matched = Trimmed(Message(9));
      g.paid = Trimmed(Message(11));
      g.fieldBefore = MoneyField();
      g.moneyAfter = players::Player.totalMoney;
      g.hits = static_cast<int>(CellsIn(keno_test::kHit).size());
      g.drawn = static_cast<int>(CellsIn(keno_test::kDrawn).size());
      platform::PushKeys("x");
      return;
    }
    const std::string row9 = Trimmed(Message(9));
    if (!row9.empty() && row9 != "Please choose your spots") return;  // an event's message
    // The money field always shows the balance while the caller picks.
    EXPECT_EQ(Cells(6, 50, 12), support::FitRight("$" + session::CommaNumber(players::Player.totalMoney), 12, ' '));
    if (games.empty() || games.back().number != Cells(3, 58, 2)) {
      // The first key of a game: the last game's marks are gone.
      EXPECT_EQ(CellsIn(keno_test::kNormal).size(), 79u);
      EXPECT_EQ(CellsIn(keno_test::kCursor), std::vector<int>{1});
      GameSeen g;
      g.number = Cells(3, 58, 2);
      games.push_back(g);
    }
    std::string key = "c";
    if (!keys.empty()) {
      key = keys.front();
      keys.pop_front();
    }
    platform::PushKeys(key);
  }

  std::deque<std::string> keys;
  std::vector<GameSeen> games;
};

// Each settled game paid by the table: row 11 and the money agree with row 9,
// and the board shows 20 drawn numbers with the hits among them.
void ExpectPaidByTheTable(const GameSeen& g) {
  const char* words[] = {"You didn't match any!",    "You matched one number",   "You matched two numbers",
                         "You matched three numbers", "You matched four numbers", "You matched five numbers",
                         "You matched six numbers",  "You matched seven numbers", "You matched all eight!"};
  const std::int32_t prizes[] = {-5, -5, 10, 100, 500, 1000, 5000, 10000};
  int m = 0;
  while (m < 9 && g.matched != words[m]) ++m;
  ASSERT_LT(m, 9) << g.matched;
  EXPECT_EQ(g.hits, m);
  EXPECT_EQ(g.hits + g.drawn, 20);
  if (m == 8) return;  // the jackpot: checked in the draw's tests
  const std::int32_t change = prizes[m];
  EXPECT_EQ(g.moneyAfter - g.fieldBefore, change) << g.matched;
  EXPECT_EQ(g.paid, change < 0 ? "You lost $5" : "You won $" + session::CommaNumber(change));
}

TEST_F(Day, AnAllowanceOfThreePlaysThreeGames) {
  Allow(3);
  keys = {"6", "\r", "6", "\r", "6", "\r", "6", "\r", "6", "\r", "6", "\r", "6", "\r", "6", "\r"};  // game 1 by hand
  const DayEnd end = PlayDayGames();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].number, " 1");
  EXPECT_EQ(games[1].number, " 2");
  EXPECT_EQ(games[2].number, " 3");
  for (const GameSeen& g : games) ExpectPaidByTheTable(g);
  EXPECT_EQ(session::SessionState.GameNumber, 4);
  EXPECT_EQ(end, DayEnd::AllowancePlayed);
  // The day ends with the balance shown and the board's marks cleared.
  EXPECT_EQ(Cells(6, 50, 12), support::FitRight("$" + session::CommaNumber(players::Player.totalMoney), 12, ' '));
  EXPECT_EQ(CellsIn(keno_test::kNormal).size(), 80u);
}

TEST_F(Day, QuitInTheFirstGameEndsTheDayWithoutADraw) {
  Allow(10);
  players::Player.totalMoney = 2000;
  keys = {"\r", "q"};
  const DayEnd end = PlayDayGames();
  EXPECT_EQ(games.size(), 1u);
  EXPECT_TRUE(games[0].matched.empty());  // never settled
  EXPECT_EQ(session::SessionState.GameNumber, 2);
  EXPECT_EQ(players::Player.totalMoney, 2000);
  EXPECT_EQ(end, DayEnd::Quit);
  EXPECT_EQ(GameRound.Drawn.count(), 0u);
  EXPECT_EQ(CellsIn(keno_test::kNormal).size(), 80u);
}

TEST_F(Day, AnAllowanceOfNothingStillPlaysOneGame) {
  Allow(0);
  PlayDayGames();
  EXPECT_EQ(games.size(), 1u);
  EXPECT_EQ(session::SessionState.GameNumber, 2);
}

// However the run ends during a day (the carrier, the idle or time guard,
// F9, SIGTERM: each ends the program at a key wait), the games settled before
// are in the caller's record as the day's end would record them, and the game
// whose selection was under way is not.
struct EndOfRun {
  const char* phase;
  int game;      // the game number at the wait the run ends in
  bool result;   // at its result (else during its selection)
  int recorded;  // games in the record afterwards
};
const EndOfRun* gEndOfRun = nullptr;

// The typist of those runs: "c" at each selection, "x" at each result, and the
// end of the run at the wait of the case.
void EndTheRunInItsPhase() {
  const bool atResult = Trimmed(Message(13)) == "Press a key to continue";
  if (std::stoi(Cells(3, 58, 2)) == gEndOfRun->game && atResult == gEndOfRun->result) platform::EndProgram(0);
  platform::PushKeys(atResult ? "x" : "c");
}

TEST_F(Day, ARunEndedInAnyPhaseKeepsTheGamesSettled) {
  const EndOfRun cases[] = {
      {"first selection", 1, false, 0},
      {"first result", 1, true, 1},
      {"second selection", 2, false, 1},
      {"second result", 2, true, 2},
  };
  platform::SetTypistObserver(EndTheRunInItsPhase);
  for (const EndOfRun& c : cases) {
    SCOPED_TRACE(c.phase);
    gEndOfRun = &c;
    std::filesystem::remove("KENOUSER.DAT");
    players::ClosePlayerFile();
    players::OpenPlayerFile();
    players::FindPlayer("JOHN", "SMITH");
    players::Player.totalMoney = 2000;  // no money event at this amount
    players::RecordMoney();
    session::SessionState.GameNumber = 1;
    DrawBoardScreen();
    EXPECT_EQ(platform::RunProgram([](int, char**) { PlayDayGames(); }, 0, nullptr), 0);

    const std::string file = session_test::ReadWholeFile("KENOUSER.DAT");
    ASSERT_EQ(file.size(), 2u * players::kPlayerRecordSize);
    unsigned char bytes[players::kPlayerRecordSize];
    for (int i = 0; i < players::kPlayerRecordSize; ++i)
      bytes[i] = static_cast<unsigned char>(file[static_cast<std::size_t>(players::kPlayerRecordSize + i)]);
    const players::PlayerRecord stored = players::DecodePlayer(bytes);
    EXPECT_EQ(stored.totalGames, c.recorded);
    EXPECT_EQ(stored.days[7].gamesLeft, 10 - c.recorded);
    EXPECT_EQ(stored.days[7].played, c.recorded > 0 ? 1 : 0);
    EXPECT_EQ(stored.daysPlayed, c.recorded > 0 ? 1 : 0);
    EXPECT_EQ(stored.totalMoney, players::Player.totalMoney);  // what the settled games left
  }
}

// The first seed whose day takes the last $5: the day is saved to the player
// record, the busted screen follows that game's key, and the run ends with
// exit code 2.
TEST_F(Day, LosingTheLastMoneyEndsTheSession) {
  int code = 0;
  for (std::uint32_t seed = 1; seed < 50 && code != 2; ++seed) {
    games.clear();
    platform::UseSettableClock(1994, 3, 7, 9, 5, 9);  // the caller's time starts afresh
    DrawBoardScreen();
    SeedRandom(seed);
    Allow(10);
    players::Player.totalMoney = 5;
    session::SessionState.GameNumber = 1;
    code = platform::RunProgram([](int, char**) { PlayDayGames(); }, 0, nullptr);
    ASSERT_TRUE(code == 0 || code == 2) << code;
  }
  ASSERT_EQ(code, 2);
  EXPECT_EQ(players::Player.totalMoney, 0);
  ASSERT_FALSE(games.empty());
  EXPECT_EQ(games.back().paid, "You lost $5");
  EXPECT_EQ(games.back().fieldBefore, 5);
  EXPECT_EQ(session::SessionState.GameNumber, static_cast<int>(games.size()) + 1);
  EXPECT_EQ(players::Player.totalMoney, 0);
  EXPECT_EQ(players::Player.days[7].gamesLeft, 10 - games.size());
  EXPECT_EQ(Cells(10, 1, 79), support::FitCenter("Please try again tomorrow...", 79, ' '));
  players::ClosePlayerFile();
}

}  // namespace
