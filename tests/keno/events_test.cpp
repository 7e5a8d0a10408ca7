// Random money events: their chances per money band, the draws they take,
// and the message they show.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "keno/board.h"
#include "keno/draw.h"
#include "keno/events.h"
#include "keno_fixture.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "players/playerfile.h"
#include "session/state.h"
#include "support/text.h"

namespace {

using namespace keno;
using keno_test::Message;
using session_test::Script;

class Events : public keno_test::Game {};

std::string Trimmed(const std::string& s) { return support::TrimChar(support::Trim::Both, ' ', s); }

// Calls RandomMoneyEvent `calls` times with the money reset to `money` before
// each, and counts the events by their first line and money change.
std::map<std::string, int> CountEvents(std::int32_t money, int calls) {
  std::map<std::string, int> counts;
  std::string shown;
  Script().onPrompt = [&] { shown = Trimmed(Message(9)) + " / " + Trimmed(Message(11)); };
  platform::SetTypistObserver(session_test::ObservePrompt);
  for (int i = 0; i < calls; ++i) {
    players::Player.totalMoney = money;
    shown.clear();
    RandomMoneyEvent();
    const std::int32_t change = players::Player.totalMoney - money;
    if (shown.empty()) {
      EXPECT_EQ(change, 0);
      continue;
    }
    ++counts[shown + " " + std::to_string(change)];
  }
  Script().onPrompt = nullptr;
  return counts;
}

TEST_F(Events, ChancesPerMoneyBand) {
  constexpr int kCalls = 24000;
  struct Band {
    std::int32_t money;
    std::map<std::string, double> chances;  // event and money change -> chance per call
  };
  const std::string found = "This is your lucky day! / You found $";
  const std::string pickpocket = "You pickpocketed / someone and got $500!! 500";
  const std::string robbed = "Bummer dude!  Someone / stole $1000 from you! -1000";
  const Band bands[] = {
      {0, {{found + "20!! 20", 1.0 / 48}, {found + "50!! 50", 1.0 / 48}, {found + "100!! 100", 1.0 / 48},
           {found + "500!! 500", 1.0 / 48}, {pickpocket, 1.0 / 32}}},
      {95, {{found + "20!! 20", 1.0 / 48}, {found + "50!! 50", 1.0 / 48}, {found + "100!! 100", 1.0 / 48},
            {found + "500!! 500", 1.0 / 48}, {pickpocket, 1.0 / 32}}},
      {100, {{pickpocket, 1.0 / 24}}},
      {995, {{pickpocket, 1.0 / 24}}},
      {1000, {}},
      {5000, {}},
      {5001, {{robbed, 1.0 / 21}}},
      {250000, {{robbed, 1.0 / 21}}},
  };
  SeedRandom(19940307);
  for (const Band& band : bands) {
    const std::map<std::string, int> counts = CountEvents(band.money, kCalls);
    for (const auto& [event, count] : counts)
      EXPECT_TRUE(band.chances.count(event)) << band.money << ": unexpected " << event << " x" << count;
    for (const auto& [event, chance] : band.chances) {
      const double expected = chance * kCalls;
      const auto it = counts.find(event);
      const int got = it == counts.end() ? 0 : it->second;
      // Four standard deviations: wide enough for any seed, narrow enough
      // to tell 1/24 from 1/21 or 1/32.
      EXPECT_NEAR(got, expected, 4 * std::sqrt(expected)) << band.money << ": " << event;
    }
  }
}

// Every chance is drawn only when its test is reached: in the band without
// events one draw a call, below 100 one or three, elsewhere one or two.
TEST_F(Events, DrawsOnlyTheChancesItReaches) {
  struct Band {
    std::int32_t money;
    std::set<int> steps;
  };
  for (const Band& band : {Band{50, {1, 3}}, Band{500, {1, 2}}, Band{3000, {1}}, Band{6000, {1, 2}}}) {
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed < 400; ++seed) {
      SeedRandom(seed);
      players::Player.totalMoney = band.money;
      RandomMoneyEvent();
      // Step a copy of the generator from the seed until it meets the state.
      std::uint32_t state = seed;
      int steps = 0;
      while (state != RandomState() && steps < 10) {
        state = state * 134775813u + 1u;
        ++steps;
      }
      seen.insert(steps);
    }
    EXPECT_EQ(seen, band.steps) << band.money;
  }
}

// An event's money is the caller's at once: in the caller's record by the
// time its message shows (so hanging up during the message undoes nothing),
// and in the money field after the message.
TEST_F(Events, MoneyIsRecordedBeforeTheMessageShows) {
  std::int32_t recorded = 0;
  std::string field;
  Script().onPrompt = [&] {
    recorded = players::Player.totalMoney;
    field = session_test::Cells(6, 50, 12);
  };
  platform::SetTypistObserver(session_test::ObservePrompt);
  DrawBoardScreen();
  std::uint32_t seed = 1;
  for (;; ++seed) {  // the first seed that robs a caller with 6,000
    SeedRandom(seed);
    players::Player.totalMoney = 6000;
    players::RecordMoney();
    ShowMoney();
    RandomMoneyEvent();
    if (players::Player.totalMoney != 6000) break;
  }
  EXPECT_EQ(players::Player.totalMoney, 5000);
  EXPECT_EQ(recorded, 5000);
  EXPECT_NE(field.find("6,000"), std::string::npos) << field;  // the field changes after the message
  EXPECT_NE(session_test::Cells(6, 50, 12).find("5,000"), std::string::npos);
  const std::string file = session_test::ReadWholeFile("KENOUSER.DAT");
  unsigned char bytes[players::kPlayerRecordSize];
  for (int i = 0; i < players::kPlayerRecordSize; ++i)
    bytes[i] = static_cast<unsigned char>(file.at(static_cast<std::size_t>(players::kPlayerRecordSize + i)));
  EXPECT_EQ(players::DecodePlayer(bytes).totalMoney, 5000);
  EXPECT_EQ(players::DecodePlayer(bytes).totalGames, 0);  // no game counted for it
}

TEST_F(Events, MessageIsCentredInTheMessageAreaThenBlanked) {
  std::vector<std::string> atPause;
  Script().onPrompt = [&] { atPause = {Message(9), Message(11)}; };
  platform::SetTypistObserver(session_test::ObservePrompt);
  platform::PushKeys("z");  // typed before the message: thrown away
  ShowEventMessage("Bummer dude!  Someone", "stole $1000 from you!");
  ASSERT_EQ(atPause.size(), 2u);
  EXPECT_EQ(atPause[0], support::FitCenter("Bummer dude!  Someone", 29, ' '));
  EXPECT_EQ(atPause[1], support::FitCenter("stole $1000 from you!", 29, ' '));
  EXPECT_EQ(Message(9), std::string(29, ' '));
  EXPECT_EQ(Message(11), std::string(29, ' '));
  EXPECT_EQ(platform::CellAt(49, 9).attr, 0x1F);
  EXPECT_EQ(platform::CellAt(77, 11).attr, 0x1F);
  EXPECT_FALSE(platform::ScriptedKeysLeft());
}

TEST_F(Events, AKeyEndsThePauseAndStaysToBeRead) {
  session_test::Answer({"k"});
  const std::int64_t before = platform::MonotonicMs();
  ShowEventMessage("You pickpocketed", "someone and got $500!!");
  EXPECT_LT(platform::MonotonicMs() - before, 2000);
  EXPECT_TRUE(platform::ScriptedKeysLeft());
}

}  // namespace
