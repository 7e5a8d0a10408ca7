#include "players/playerfile.h"

#include "platform/testing.h"
#include "session/config.h"
#include "session/state.h"
#include "support/text.h"

namespace players {

PlayerRecord Player;
std::int16_t CurrentRecordNumber = 0;

namespace {
const bool registered = platform::OnReset([] {
  Player = PlayerRecord{};
  CurrentRecordNumber = 0;
});
}

void OpenPlayerFile() {
  // PLACEHOLDER: the real one opens KENOUSER.DAT (creating it with its header
  // record) and keeps it open for the whole run.
}

void FindPlayer(std::string_view first, std::string_view last) {
  // PLACEHOLDER: the real one looks the caller up in KENOUSER.DAT and appends
  // a new record when none matches. Here every caller is a new player.
  Player = PlayerRecord{};
  Player.firstName = support::UpperCased(support::Bounded(first, 10));
  Player.lastName = support::UpperCased(support::Bounded(last, 15));
  Player.lastDateOn = session::SessionState.TodayText;
  Player.daysLeft = static_cast<std::uint8_t>(session::GameConfig.TotalExtraDays + 1);
  Player.totalMoney = 100;
  const auto games = static_cast<std::uint8_t>(support::TextToInt(session::GameConfig.GamesPerDay));
  for (int d = 1; d <= 31; ++d) Player.days[d].gamesLeft = games;
  CurrentRecordNumber = 1;
  session::SessionState.DaysPlayed = 0;
}

void ClosePlayerFile() {
  // PLACEHOLDER: the real one closes KENOUSER.DAT.
}

}  // namespace players
