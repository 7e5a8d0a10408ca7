// The player file KENOUSER.DAT: one 106-byte record per player after a header
// record, the caller's current record, and the maintenance passes.
//
// In multi-node mode every write of a record is bracketed by a record lock on
// its own 106 bytes, and the header record's lock serialises what must not
// interleave between nodes: the search for a caller with the append of a new
// player, the maintenance passes, and the sysop's changes that move records.
// The caller's record is saved at its number only while that record is still
// the caller's; when the sysop's tool has moved it, the caller is found again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
constexpr const char* kPlayerFileName = "KENOUSER.DAT";

// The caller's own record, from the search on: its money (totalMoney) is the
// money the caller plays with, changed here and saved from here. The record
// number is 32-bit: a file may hold more players than a 16-bit number can
// count.
extern PlayerRecord Player;
extern std::int32_t CurrentRecordNumber;

// The fixed layout of a record: integers little-endian, each text a length
// byte and its bytes, the bytes after a text written as zero. A length byte
// larger than its field is read as the whole field.
void EncodePlayer(const PlayerRecord& rec, unsigned char out[kPlayerRecordSize]);
PlayerRecord DecodePlayer(const unsigned char in[kPlayerRecordSize]);

// The starting values of a player (money, games per day, make-up allowance),
// leaving the names and lastDateOn alone.
void SetStartingValues(PlayerRecord& rec);

void OpenPlayerFile();
// Opens an existing KENOUSER.DAT for reading only; false (nothing opened,
// nothing created) when there is none.
bool OpenPlayerFileToRead();
// The size in bytes of the open file: a header and whole records when it is
// sound.
std::int64_t PlayerFileBytes();

// The key a caller is found by: the first name in upper case cut to 10
// characters, the last name in upper case cut to 15. A record matches when
// its names in upper case equal it exactly.
struct PlayerKey {
  std::string first;
  std::string last;
};
PlayerKey KeyOf(std::string_view first, std::string_view last);
// The numbers of every record that matches `key`, in file order (the game
// takes the first).
std::vector<std::int32_t> RecordsOf(const PlayerKey& key);
// Record n as it stands in the file.
PlayerRecord ReadPlayer(std::int32_t n);
// visit(n, record) for every player, records 1 on, in file order.
void VisitPlayers(const std::function<void(std::int32_t, const PlayerRecord&)>& visit);

void FindPlayer(std::string_view first, std::string_view last);
void CreatePlayer();
void WritePlayer(std::int32_t n);
// The day of play saved: the games of SessionState.PlayDay (GameNumber - 1 of
// them) not yet recorded one by one, the money, the day marked played.
void RecordDayOfPlay();
// One game of the play day saved at once, as the day's end would save it, so
// that it counts however the run ends afterwards.
void RecordGame();
// The caller's money as it stands in Player (a money event), nothing else.
void RecordMoney();
void DailyMoneyReset();
void MonthlyPlayerReset();
bool LockRecords(platform::DosFile& f, std::int32_t n, std::int32_t count);
bool UnlockRecords(platform::DosFile& f, std::int32_t n, std::int32_t count);
void ClosePlayerFile();

// The sysop's changes; the caller holds the header lock (multi-node mode) or
// the game's lock (single-node mode) around the search and the change.
//
// Removes player n: the last record is copied over it in one write, flushed,
// and the file is cut by one record. Every other record keeps its bytes and
// its place; the last player moves to n. A crash between the two leaves the
// last player twice, the copy at n first (the one the game finds):
// DropLeftoverCopy removes the later one.
void DeletePlayer(std::int32_t n);
// Sets player n's money: the four bytes of its money written under its
// record lock, the rest of the record as it is.
void SetPlayerMoney(std::int32_t n, std::int32_t money);
// A last record byte for byte the same as an earlier one (left by a delete
// cut off between its write and its cut) is cut off; true when it was.
bool DropLeftoverCopy();

// The header record's lock, for the maintenance of another module: taken and
// released in multi-node mode only (nothing is done in single-node mode). A
// refused request is waited for up to 30 seconds (a record's own lock up to
// 10 seconds), then the run ends with the lock error for record 0. Nested
// calls hold it until the outermost release.
void LockPlayerHeader();
void UnlockPlayerHeader();

}  // namespace players
