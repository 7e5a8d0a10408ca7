// The high-score file HISCORE.DAT: one 562-byte record with the all-time and
// last month's high scorers, the maintenance dates, the jackpot and this
// month's table of the ten best players.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

struct ScoreEntry {
  std::string name;      // max 30
  std::string lastDate;  // max 8
  std::uint8_t daysPlayed = 0;
  std::int16_t totalGames = 0;
  std::int32_t money = 0;
};

struct HighScoreRecord {
  std::string monthDate;  // max 8
  std::string dayDate;    // max 8
  std::string allTimeName;
  std::int32_t allTimeMoney = 0;
  std::string lastMonthName;
  std::int32_t lastMonthMoney = 0;
  std::int32_t jackpot = 0;
  ScoreEntry entries[11];  // 1..10 used
};

constexpr int kHighScoreRecordSize = 562;

// The jackpot of a new HISCORE.DAT, and the one a won jackpot returns to.
constexpr std::int32_t kStartingJackpot = 1000;

extern HighScoreRecord HighScores;

void EncodeHighScores(const HighScoreRecord& rec, unsigned char out[kHighScoreRecordSize]);
HighScoreRecord DecodeHighScores(const unsigned char in[kHighScoreRecordSize]);

void LoadHighScores();
void CreateHighScores();
// The values of a new file in memory, nothing written (CreateHighScores
// writes them).
void SetNewFileValues();

// What HISCORE.DAT is like: none yet, whole (at least its one record), or
// shorter than its record (damaged: the game's load of it ends with error 100).
enum class ScoreFileState { Missing, Whole, Short };
ScoreFileState CheckHighScoreFile();
void SaveHighScores();
void ClearScoreTable();
void CloseMonthScores();

// In multi-node mode the changes of HISCORE.DAT (a refresh, the maintenance
// passes) are serialised across nodes by the player file's header-record
// lock; in single-node mode the lock file already keeps other nodes out and
// these do nothing.
void LockStandings();
void UnlockStandings();

}  // namespace scores
