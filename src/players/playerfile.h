// The player file KENOUSER.DAT: one 106-byte record per player after a header
// record, the caller's current record, and the maintenance passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace players {

struct DaySlot {
  std::uint8_t gamesLeft = 0;
  std::uint8_t played = 0;
};

struct PlayerRecord {
  std::string firstName;   // max 10
  std::string lastName;    // max 15
  std::string lastDateOn;  // max 8, MM/DD/YY
  std::uint8_t daysLeft = 0;
  std::uint8_t daysPlayed = 0;
  std::int16_t totalGames = 0;
  std::int32_t totalMoney = 0;
  DaySlot days[32];  // 1..31 used
};

constexpr int kPlayerRecordSize = 106;

// The current-record buffer and the caller's record number.
extern PlayerRecord Player;
extern std::int16_t CurrentRecordNumber;

// The fixed layout of a record.
void EncodePlayer(const PlayerRecord& rec, unsigned char out[kPlayerRecordSize]);
PlayerRecord DecodePlayer(const unsigned char in[kPlayerRecordSize]);

void OpenPlayerFile();
void FindPlayer(std::string_view first, std::string_view last);
void CreatePlayer();
void WritePlayer(std::int32_t n);
void RecordDayOfPlay();
void DailyMoneyReset();
void MonthlyPlayerReset();
bool LockRecords(platform::DosFile& f, std::int32_t n, std::int32_t count);
bool UnlockRecords(platform::DosFile& f, std::int32_t n, std::int32_t count);
void ClosePlayerFile();

}  // namespace players
