#include "keno/events.h"

#include <string>

#include "door/io/output.h"
#include "keno/board.h"
#include "keno/draw.h"
#include "platform/color.h"
#include "players/playerfile.h"
#include "session/prompts.h"
#include "support/text.h"

namespace keno {

using platform::Color;

namespace {

struct Find {
  std::int32_t amount;
  const char* line;
};

constexpr Find kFinds[4] = {
    {20, "You found $20!!"}, {50, "You found $50!!"}, {100, "You found $100!!"}, {500, "You found $500!!"}};

// The event's money is the caller's at once (recorded before the message is
// shown, so that hanging up cannot undo it); the field shows it after the message.
void MoneyEvent(std::int32_t amount, std::string_view first, std::string_view second) {
  players::Player.totalMoney += amount;
  players::RecordMoney();
  ShowEventMessage(first, second);
  ShowMoney();
}

}  // namespace

void RandomMoneyEvent() {
  // Each chance is drawn only when its test is reached, so the number of
  // draws taken depends on the money and on the earlier draws.
  if (RandomBelow(3) != 1) return;
  const std::int32_t money = players::Player.totalMoney;
  if (money < 100 && RandomBelow(4) == 1) {
    const Find& find = kFinds[RandomBelow(4)];
    MoneyEvent(find.amount, "This is your lucky day!", find.line);
  } else if (money > 5000 && RandomBelow(7) == 1) {
    MoneyEvent(-1000, "Bummer dude!  Someone", "stole $1000 from you!");
  } else if (money < 1000 && RandomBelow(8) == 1) {
    MoneyEvent(500, "You pickpocketed", "someone and got $500!!");
  }
}

void ShowEventMessage(std::string_view first, std::string_view second) {
  session::PrintAt(49, 9, Color::White, Color::Blue, support::FitCenter(first, 29, ' '));
  session::PrintAt(49, 11, Color::White, Color::Blue, support::FitCenter(second, 29, ' '));
  door::io::Beep();
  // A key ends the pause early and is then thrown away by the selection.
  session::PauseOrKey(2000);
  session::PrintAt(49, 9, Color::White, Color::Blue, std::string(29, ' '));
  session::PrintAt(49, 11, Color::White, Color::Blue, std::string(29, ' '));
}

}  // namespace keno
