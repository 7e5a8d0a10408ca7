// DoorSession: what the door learnt at start-up about the caller, the line and
// the installation. Filled by door start-up and the drop-file readers, read by
// the whole program. It is the door's record (namespace door) and lives on the
// io floor, below start-up, so that the line, the keys and the output read it
// without reaching up.
#pragma once

#include <cstdint>
#include <string>

namespace door {

struct StartTimeOfDay {
  std::uint16_t hour = 0, minute = 0, second = 0;
};

struct DoorSessionRecord {
  std::string UserName;        // caller's full name
  std::string FirstName;       // UserName before its first blank
  std::string DoorTitle;       // centred on the status line
  std::string Location;
  std::string Phone;
  std::string Alias;
  std::uint8_t AnsiOn = 1;     // colour and cursor output only when 1
  std::int16_t SecurityLevel = 0;
  std::int32_t BaudRate = 0;   // 0 = local session
  std::int16_t TimeLimit = 60; // minutes from StartTime
  std::uint8_t ErrorCorrected = 0;
  std::int16_t NodeNumber = 1;
  std::int16_t ComPort = 0;    // 1-4, 0 = none
  std::string DropPath;        // ends in "/" (a Linux path) or "\" (a DOS path) after start-up
  std::string BbsName;
  std::string SysopName;
  std::int32_t LockedRate = 0;
  std::int16_t IrqOverride = 0;
  StartTimeOfDay StartTime;
  std::uint8_t StatusLineOn = 1;
  std::uint8_t StatusHelp = 0;
  std::uint8_t CtsFlow = 1;
  std::uint8_t XonXoffFlow = 1;
};

extern DoorSessionRecord DoorSession;

// The caller is on a line (a remote session): the drop file gave a rate. At
// a rate of 0 the caller sits at the sysop's keyboard and screen.
bool CallerIsRemote();

// The caller's time, from the start time and the limit of the drop file:
// whole minutes on since the door started (across midnight too), minutes left
// of the limit, and seconds until the minutes on next change (1-60).
int MinutesOn();
int MinutesLeft();
long SecondsToNextMinute();

}  // namespace door
