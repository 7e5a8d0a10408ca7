// The game screen: drawing it whole, and the few places that change while a
// day is played (board cells, status fields, message rows).
#include "keno/board.h"

#include <string>
#include <string_view>

#include "door/io/output.h"
#include "keno/round.h"
#include "platform/color.h"
#include "players/playerfile.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"

namespace keno {

using platform::Color;

namespace {

// Status fields (column, row, width) and their colours.
constexpr int kGameCol = 58, kGameRow = 3, kGameWidth = 2;
constexpr int kDayCol = 74, kDayRow = 3, kDayWidth = 4;
constexpr int kMoneyCol = 50, kMoneyRow = 6, kMoneyWidth = 12;
constexpr int kCostCol = 66, kCostRow = 6, kCostWidth = 12;
constexpr Color kFieldFore = Color::Black, kFieldBack = Color::Cyan;     // game number, play day
constexpr Color kAmountFore = Color::White, kAmountBack = Color::Blue;    // money, cost

// The message area.
constexpr int kMessageCol = 49, kMessageTop = 9, kMessageBottom = 14, kMessageWidth = 29;

// Board cell colours.
constexpr Color kNormalFore = Color::LightBlue, kPickedFore = Color::White, kBoardBack = Color::Black;

// Right-aligned in the field; a text longer than the field is written whole
// rather than cut, so a number is never shown with digits missing.
std::string RightAligned(std::string_view text, int width) {
  if (text.size() >= static_cast<std::size_t>(width)) return std::string(text);
  return support::FitRight(text, width, ' ');
}

std::string Dollars(std::int32_t amount) { return '$' + session::CommaNumber(amount); }

void ShowGameNumber() {
  const std::string number = support::LongToText(session::SessionState.GameNumber);
  session::PrintAt(kGameCol, kGameRow, kFieldFore, kFieldBack, RightAligned(number, kGameWidth));
}

void ShowPlayDay() {
  const int day = session::SessionState.PlayDay;
  const std::string text = support::LongToText(day) + session::OrdinalSuffix(day);
  session::PrintAt(kDayCol, kDayRow, kFieldFore, kFieldBack, RightAligned(text, kDayWidth));
}

void ShowCost() {
  session::PrintAt(kCostCol, kCostRow, kAmountFore, kAmountBack,
                   support::FitCenter(Dollars(kCostPerGame), kCostWidth, ' '));
}

}  // namespace

void DrawBoardScreen() {
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  door::io::SendText(BoardTemplate());
}

void RedrawGameScreen() {
  DrawBoardScreen();
  ShowGameNumber();
  ShowCost();
  ShowMoney();
  ShowPlayDay();
  session::PrintAt(kMessageCol, 9, Color::White, Color::Blue, "Please choose your spots");
  session::PrintAt(kMessageCol, 11, Color::White, Color::Blue, "using the 2,4,6,8 keys");
  ShowPicks();
}

void ShowMoney() { ShowMoney(players::Player.totalMoney); }

void ShowMoney(std::int32_t money) {
  std::string text = Dollars(money);
  // An amount too wide for the field with its commas is shown without them
  // (every 32-bit amount fits then) rather than cut short.
  if (text.size() > static_cast<std::size_t>(kMoneyWidth)) text = '$' + support::LongToText(money);
  session::PrintAt(kMoneyCol, kMoneyRow, kAmountFore, kAmountBack, RightAligned(text, kMoneyWidth));
}

void ShowStatusFields() {
  ShowGameNumber();
  ShowCost();
  ShowPlayDay();
}

CellPos CellPosition(int n) { return {5 + 5 * ((n - 1) % 8), 3 + 2 * ((n - 1) / 8)}; }

void WriteCell(int n, Color fore, Color back) {
  if (n < 1 || n > 80) return;  // not a board number: no cell to write
  const CellPos at = CellPosition(n);
  session::PrintAt(at.col, at.row, fore, back, support::FitRight(support::LongToText(n), 2, ' '));
}

void ShowPicks() {
  for (int n = 1; n <= 80; ++n)
    if (GameRound.Picks[static_cast<std::size_t>(n)]) WriteCell(n, kPickedFore, kBoardBack);
}

void ClearBoardMarks() {
  for (int n = 1; n <= 80; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (GameRound.Picks[i] || GameRound.Drawn[i]) WriteCell(n, kNormalFore, kBoardBack);
  }
}

void ClearMessages() {
  const std::string blanks = support::RepeatChar(kMessageWidth, ' ');
  for (int row = kMessageTop; row <= kMessageBottom; ++row)
    session::PrintAt(kMessageCol, row, Color::White, Color::Blue, blanks);
}

}  // namespace keno
