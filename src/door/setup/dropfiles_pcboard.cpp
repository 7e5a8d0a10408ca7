// PCBOARD.SYS and PCBoard's USERS file: fixed-size binary records. PCBOARD.SYS
// is one 128-byte record; USERS holds 400-byte records, and the one for the
// caller is named by a record number in PCBOARD.SYS.
#include <cstdint>
#include <string>

#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "door/setup/dropfiles_text.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace door {

using namespace drop;

namespace {

constexpr std::size_t kPcboardSize = 128;
constexpr std::size_t kUserSize = 400;

// Reads `size` bytes at `offset` of an open file and closes it: true when the
// file holds all of them and they could be read. A failing read or close of a
// drop file is the reader's own message, not a run-time error.
bool ReadWhole(platform::DosFile& file, std::int64_t offset, unsigned char* buffer, std::size_t size) {
  bool read = offset >= 0 && platform::TryReadAt(file, offset, buffer, size) == 0;
  if (platform::TryClose(file) != 0) read = false;
  return read;
}

// Opens a record file, reads one record and closes it; any failure ends the
// program with that file's message.
void ReadRecord(std::string_view fileLabel, std::string_view name, std::int64_t offset, unsigned char* buffer,
                std::size_t size) {
  platform::DosFile file;
  if (platform::TryOpen(file, DoorSession.DropPath + std::string(name), platform::openmode::ReadWriteCompat) != 0)
    OpeningFailed(fileLabel);
  if (!ReadWhole(file, offset, buffer, size))
    DropFailure("■ ERROR reading from file: "_cp, std::string(fileLabel) + "!");
}

std::int16_t Int16At(const unsigned char* record, std::size_t offset) {
  return static_cast<std::int16_t>(record[offset] | (record[offset + 1] << 8));
}

std::string TrimmedAt(const unsigned char* record, std::size_t offset, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(record + offset), size);
  TrimBlanks(text);
  return text;
}

}  // namespace

void ReadPcboardSys() {
  if (!DropFileExists(DoorSession.DropPath + "pcboard.sys")) NotFound("PCBOARD.SYS");
  if (!DropFileExists(DoorSession.DropPath + "USERS")) NotFound("USERS");

  unsigned char pcboard[kPcboardSize];
  ReadRecord("PCBOARD.SYS", "pcboard.sys", 0, pcboard, kPcboardSize);
  // Record numbers count from 1; 0 or a negative number names no record.
  const std::int16_t userRecord = Int16At(pcboard, 23);
  unsigned char user[kUserSize];
  ReadRecord("USERS", "users", (std::int64_t{userRecord} - 1) * std::int64_t{kUserSize}, user, kUserSize);

  DoorSession.ErrorCorrected = pcboard[10] == '1' ? 1 : 0;  // "-1" when on
  DoorSession.AnsiOn = pcboard[11] == 'Y' ? 1 : 0;
  DoorSession.BaudRate = DecimalValue(TrimmedAt(pcboard, 18, 5));  // "Local" is 0
  DoorSession.UserName = TrimmedAt(pcboard, 84, 25);
  DoorSession.Alias = DoorSession.UserName;
  DoorSession.TimeLimit = Int16At(pcboard, 109);
  DoorSession.NodeNumber = pcboard[111];
  DoorSession.ComPort = static_cast<std::int16_t>(pcboard[125] - '0');
  DoorSession.Location = TrimmedAt(user, 25, 24);
  DoorSession.Phone = TrimmedAt(user, 61, 13);
  DoorSession.SecurityLevel = user[107];
}

}  // namespace door
