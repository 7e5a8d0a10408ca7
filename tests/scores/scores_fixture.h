// Shared set-up of the standings tests: a fresh game directory as the current
// directory, a caller logged on, the bulletin names configured, today's date
// in SessionState, and small helpers to look at HISCORE.DAT and the bulletins.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/program.h"
#include "players/playerfile.h"
#include "scores/highscores.h"
#include "session/config.h"
#include "session/session_fixture.h"
#include "session/state.h"
#include "testing/program_end.h"

namespace scores_test {

using session_test::ReadWholeFile;
using session_test::WriteWholeFile;

inline scores::ScoreEntry Entry(std::string name, std::string lastDate, int days, int games, std::int32_t money) {
  return scores::ScoreEntry{std::move(name), std::move(lastDate), static_cast<std::uint8_t>(days),
                            static_cast<std::int16_t>(games), money};
}

inline scores::ScoreEntry Empty() { return Entry("ZZZ", "        ", 0, 0, 0); }

// The names of the ten slots of a table, "ZZZ" for the empty ones.
inline std::vector<std::string> Names(const scores::HighScoreRecord& rec) {
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back(rec.entries[i].name);
  return names;
}

// HISCORE.DAT as stored.
inline scores::HighScoreRecord StoredScores() {
  const std::string bytes = ReadWholeFile("HISCORE.DAT");
  EXPECT_EQ(bytes.size(), 562u);
  unsigned char buf[scores::kHighScoreRecordSize] = {};
  for (std::size_t i = 0; i < bytes.size() && i < sizeof buf; ++i) buf[i] = static_cast<unsigned char>(bytes[i]);
  return scores::DecodeHighScores(buf);
}

using testing_end::EndOf;

// Names of the temporary files a replacing create would leave behind.
inline std::vector<std::string> LeftoverTemporaries(const std::string& dir = ".") {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.path().filename().string().rfind(".qorkeno-", 0) == 0) found.push_back(entry.path().string());
  return found;
}

// The bulletin file's lines (split at CR LF).
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(bytes.substr(start, at - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

class ScoresDir : public session_test::GameDir {
 protected:
  void SetUp() override {
    session_test::GameDir::SetUp();
    session::GameConfig.AsciiBulletin = "BULLETIN.ASC";
    session::GameConfig.AnsiBulletin = "BULLETIN.ANS";
    session::GameConfig.GamesPerDay = 10;
    session::GameConfig.GamesPerDayText = "10";
    session::GameConfig.TotalExtraDays = 5;
    session::GameConfig.ExtraStartDay = 20;
    session::SessionState.TodayText = "03/07/94";
    session::SessionState.PlayDay = 7;
  }

  // The caller's current record, as the player file would hold it.
  static void CallerRecord(std::int32_t money, int days, int games, std::string lastDate = "03/07/94") {
    players::PlayerRecord& p = players::Player;
    p.firstName = "JOHN";
    p.lastName = "SMITH";
    p.lastDateOn = std::move(lastDate);
    p.daysPlayed = static_cast<std::uint8_t>(days);
    p.totalGames = static_cast<std::int16_t>(games);
    p.totalMoney = money;
    p.daysLeft = 6;
  }
};

}  // namespace scores_test
