// Shared set-up of the player-file tests: a fresh game directory, the game
// settings of a typical installation (10 games a day, 5 extra days after the
// 20th), and helpers to read and write KENOUSER.DAT directly.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "door/io/door_session.h"
#include "platform/program.h"
#include "players/playerfile.h"
#include "session/config.h"
#include "session/session_fixture.h"
#include "session/state.h"
#include "support/text.h"
#include "testing/program_end.h"

namespace players_test {

using session_test::ReadWholeFile;
using session_test::WriteWholeFile;

// How an operation ended the run: its exit code, or -1 when it returned.
struct Ending {
  int code = -1;
  bool runTimeError = false;
};

inline Ending EndingOf(const std::function<void()>& operation) {
  const std::optional<platform::ProgramEnd> end = testing_end::EndOf(operation);
  return end ? Ending{end->code, end->runTimeError} : Ending{};
}

inline std::string Encoded(const players::PlayerRecord& rec) {
  unsigned char bytes[players::kPlayerRecordSize];
  players::EncodePlayer(rec, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

inline players::PlayerRecord Decoded(const std::string& bytes, std::size_t record) {
  return players::DecodePlayer(
      reinterpret_cast<const unsigned char*>(bytes.data() + record * players::kPlayerRecordSize));
}

// A player as CreatePlayer makes one with 10 games a day and 5 extra days.
inline players::PlayerRecord NewPlayer(std::string first, std::string last, std::int32_t money = 100) {
  players::PlayerRecord p;
  p.firstName = std::move(first);
  p.lastName = std::move(last);
  p.lastDateOn = "03/01/94";
  p.daysLeft = 6;
  p.totalMoney = money;
  for (int d = 1; d <= 31; ++d) p.days[d].gamesLeft = 10;
  return p;
}

inline std::string HeaderBytes() {
  players::PlayerRecord header;
  header.firstName = "1.0";
  return Encoded(header);
}

// A caller logged on as the door start-up leaves it, then looked up as the
// session does.
inline void LogOn(const std::string& userName) {
  door::DoorSession.UserName = userName;
  door::DoorSession.FirstName = userName.substr(0, userName.find(' '));
  players::FindPlayer(door::DoorSession.FirstName, support::TakeWords(2, 1, userName));
}

class PlayerDir : public session_test::GameDir {
 protected:
  void SetUp() override {
    GameDir::SetUp();
    session::GameConfig.GamesPerDay = 10;
    session::GameConfig.GamesPerDayText = "10";
    session::GameConfig.TotalExtraDays = 5;
    session::GameConfig.ExtraStartDay = 20;
    session::SessionState.TodayText = "03/07/94";
    session::SessionState.PlayDay = 7;
  }
};

}  // namespace players_test
