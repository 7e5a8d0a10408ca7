// Bytes on the caller's line for one game once the game screen is up: the
// selection's keys (eight spots marked by hand, or the computer's pick), the
// draw and the settlement, and the seconds they take at 2400 bit/s. The
// caller's line is the scripted one, so every byte the door sends is counted.
// It runs in a temporary game directory, where each game is recorded.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "keno/board.h"
#include "keno/day.h"
#include "keno/draw.h"
#include "keno/selection.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "session/config.h"
#include "session/state.h"

namespace {

// Keys typed one at a time as the game waits for them.
void Type(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) platform::TypeAtWait(k);
}

// Eight spots down the diagonal 1, 10, ..., 64: 22 keys.
std::vector<std::string> HandMarked() {
  std::vector<std::string> keys = {"\r"};
  for (int i = 1; i < 8; ++i) keys.insert(keys.end(), {"2", "6", "\r"});
  return keys;
}

// Plays a day of `games` games with the keys given; returns the bytes sent
// for each game (from the start of its selection to the end of the day's step
// after it).
void StartDay(int games) {
  platform::ResetForTest();
  platform::UseScriptedLine();
  platform::SetWindow(1, 1, 80, 23);
  door::DoorSession.UserName = "JOHN SMITH";
  door::DoorSession.FirstName = "JOHN";
  door::DoorSession.BaudRate = 2400;
  door::DoorSession.ComPort = 1;
  door::DoorSession.TimeLimit = 1000;
  door::io::OpenPort(1);
  session::GameConfig.AsciiBulletin = "BULLETIN.ASC";
  session::GameConfig.AnsiBulletin = "BULLETIN.ANS";
  session::GameConfig.GamesPerDay = 10;
  session::GameConfig.GamesPerDayText = "10";
  session::SessionState.TodayText = "03/07/94";
  session::SessionState.PlayDay = 7;
  session::SessionState.GameNumber = 1;
  players::OpenPlayerFile();
  players::FindPlayer("JOHN", "SMITH");
  players::Player.totalMoney = 2000;  // no money events in this band: only the game's own bytes
  players::Player.days[7].gamesLeft = static_cast<std::uint8_t>(games);
  keno::SeedRandom(19940307);
  keno::DrawBoardScreen();
  platform::TakeLineOutput();
}

std::size_t PlayGames(const std::vector<std::vector<std::string>>& games) {
  StartDay(static_cast<int>(games.size()));
  for (const auto& keys : games) {
    Type(keys);
    platform::TypeAtWait("x");  // "Press a key to continue"
  }
  keno::PlayDayGames();
  return platform::TakeLineOutput().size();
}

// Where the bytes of a hand-marked first game go.
void Phases() {
  StartDay(1);
  auto take = [] { return platform::TakeLineOutput().size(); };
  keno::ShowMoney();
  keno::ShowStatusFields();
  const std::size_t fields = take();
  Type(HandMarked());
  keno::SelectSpots();
  const std::size_t selection = take();
  keno::DrawNumbers();
  const keno::GameResult result = keno::PayGame();  // sends nothing
  keno::ShowDraw();
  const std::size_t draw = take();
  platform::TypeAtWait("x");
  keno::SettleGame(result);
  const std::size_t settle = take();
  keno::ClearMessages();
  keno::ShowMoney();
  keno::ClearBoardMarks();
  const std::size_t after = take();
  std::printf("  status fields %zu, selection %zu, draw %zu, settlement %zu, messages and marks cleared %zu\n", fields,
              selection, draw, settle, after);
}

void Report(const char* what, std::size_t bytes) {
  std::printf("%-52s %6zu bytes  %5.2f s at 2400 bit/s\n", what, bytes, bytes * 10.0 / 2400.0);
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "game_bytes-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::filesystem::current_path(dir);
  const std::vector<std::string> pick = {"c"};
  const std::size_t handDay = PlayGames({HandMarked()});
  const std::size_t pickDay = PlayGames({pick});
  const std::size_t twoHand = PlayGames({HandMarked(), HandMarked()});
  const std::size_t twoPick = PlayGames({pick, pick});
  Report("one game, eight spots marked by hand (22 keys)", handDay);
  Report("one game, computer pick", pickDay);
  Report("a following game, eight spots by hand", twoHand - handDay);
  Report("a following game, computer pick", twoPick - pickDay);
  std::printf("A hand-marked game by phase:\n");
  Phases();
  platform::ResetForTest();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
