// The six text drop files. Each reader lists its fields in line order, as the
// BBS writes them; lines without a field are skipped whole, and nothing after
// the last field is read.
#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "door/setup/dropfiles_text.h"
#include "platform/cp437.h"
#include "support/text.h"

namespace door {

using namespace drop;

namespace {

constexpr auto kReadingFrom = "■ ERROR reading from file: "_cp;

}  // namespace

// DOOR.SYS (GAP and the many BBSes that write it).
void ReadDoorSys() {
  DropText f;
  OpenDropText(f, "DOOR.SYS", "door.sys", "door.sys");
  DoorSession.ComPort = PortField(f, 1);  // "COM1:"; "COM0:" is a local session
  DoorSession.BaudRate = DoorSession.ComPort != 0 ? NumberField(f, 2) : 0;
  DoorSession.NodeNumber = Low16(NumberField(f, 4));
  DoorSession.UserName = TextField(f, 10);
  DoorSession.Location = TextField(f, 11);
  DoorSession.Phone = TextField(f, 12);
  DoorSession.SecurityLevel = Low16(NumberField(f, 15));
  DoorSession.TimeLimit = Low16(NumberField(f, 19));
  DoorSession.AnsiOn = FlagField(f, 20, "GR") ? 1 : 0;
  DoorSession.Alias = TextField(f, 36);
  if (FlagField(f, 38, "Y")) DoorSession.ErrorCorrected = 1;
  CloseDropText(f, "■ ERROR: Could not read from file: "_cp, "DOOR.SYS");
}

// DORINFO1.DEF (RBBS): the name comes as first and last name on two lines.
void ReadDorinfo() {
  DropText f;
  OpenDropText(f, "DORINFO1.DEF", "dorinfo1.def", "dorinfo1.def");
  DoorSession.ComPort = PortField(f, 4);    // "COM1"; "COM0" is a local session
  DoorSession.BaudRate = NumberField(f, 5);  // "2400 BAUD,N,8,1"
  const std::string firstName = TextField(f, 7);
  const std::string lastName = TextField(f, 8);
  DoorSession.UserName = support::Bounded(firstName + " " + lastName);
  DoorSession.Alias = DoorSession.UserName;
  DoorSession.Location = TextField(f, 9);
  DoorSession.AnsiOn = FlagField(f, 10, "1") ? 1 : 0;
  DoorSession.SecurityLevel = Low16(NumberField(f, 11));
  DoorSession.TimeLimit = Low16(NumberField(f, 12));
  CloseDropText(f, kReadingFrom, "DORINFO1.DEF");
}

// CALLINFO.BBS (Wildcat): the connect rate is a code on line 2.
void ReadCallinfo() {
  DropText f;
  OpenDropText(f, "CALLINFO.BBS", "callinfo.bbs", "callinfo.bbs");
  DoorSession.UserName = TextField(f, 1);
  DoorSession.Alias = DoorSession.UserName;
  switch (DecimalValue(TextField(f, 2))) {  // a line that is not a number is code 0
    case 0: DoorSession.BaudRate = 2400; break;
    case 1: DoorSession.BaudRate = 300; break;
    case 2: DoorSession.BaudRate = 1200; break;
    case 3: DoorSession.BaudRate = 9600; break;
    case 4: DoorSession.BaudRate = 19200; break;
    case 5: DoorSession.BaudRate = 0; break;  // local
    default: break;                           // unknown: stays local
  }
  DoorSession.Location = TextField(f, 3);
  DoorSession.SecurityLevel = Low16(NumberField(f, 4));
  DoorSession.TimeLimit = Low16(NumberField(f, 5));
  DoorSession.AnsiOn = FlagField(f, 6, "COLOR") ? 1 : 0;
  DoorSession.Phone = TextField(f, 17);
  DoorSession.ComPort = PortField(f, 29);  // "COM1"
  if (!FlagField(f, 33, "Normal Connection")) DoorSession.ErrorCorrected = 1;
  DoorSession.NodeNumber = Low16(NumberField(f, 35));
  CloseDropText(f, kReadingFrom, "CALLINFO.BBS!");
}

// SFDOORS.DAT (Spitfire).
void ReadSfdoors() {
  DropText f;
  OpenDropText(f, "SFDOORS.DAT", "sfdoors.dat", "sfdoors.dat");
  DoorSession.UserName = TextField(f, 2);
  DoorSession.Alias = DoorSession.UserName;
  DoorSession.BaudRate = NumberField(f, 5);
  DoorSession.ComPort = Low16(NumberField(f, 6));
  DoorSession.TimeLimit = Low16(NumberField(f, 7));
  DoorSession.AnsiOn = FlagField(f, 10, "TRUE") ? 1 : 0;
  DoorSession.SecurityLevel = Low16(NumberField(f, 11));
  if (FlagField(f, 21, "TRUE")) DoorSession.ErrorCorrected = 1;
  DoorSession.NodeNumber = Low16(NumberField(f, 24));
  CloseDropText(f, kReadingFrom, "SFDOORS.DAT!");
}

// CHAIN.TXT (WWIV): the time left is given in seconds.
void ReadChainTxt() {
  DropText f;
  OpenDropText(f, "CHAIN.TXT", "CHAIN.TXT", "CHAIN.TXT");
  DoorSession.Alias = TextField(f, 2);
  DoorSession.UserName = TextField(f, 3);
  DoorSession.SecurityLevel = Low16(NumberField(f, 11));
  DoorSession.AnsiOn = FlagField(f, 14, "1") ? 1 : 0;
  DoorSession.TimeLimit = static_cast<std::int16_t>(Low16(NumberField(f, 16)) / 60);
  DoorSession.BaudRate = NumberField(f, 20);
  DoorSession.ComPort = Low16(NumberField(f, 21));
  CloseDropText(f, kReadingFrom, "CHAIN.TXT!");
}

// TRIBBS.SYS (TriBBS).
void ReadTribbsSys() {
  DropText f;
  OpenDropText(f, "TRIBBS.SYS", "tribbs.sys", "TRIBBS.SYS");
  DoorSession.UserName = TextField(f, 2);
  DoorSession.SecurityLevel = Low16(NumberField(f, 4));
  DoorSession.AnsiOn = FlagField(f, 6, "Y") ? 1 : 0;
  DoorSession.TimeLimit = Low16(NumberField(f, 7));
  DoorSession.NodeNumber = Low16(NumberField(f, 11));
  DoorSession.ComPort = Low16(NumberField(f, 12));
  DoorSession.BaudRate = NumberField(f, 13);
  if (FlagField(f, 16, "Y")) DoorSession.ErrorCorrected = 1;
  DoorSession.Alias = TextField(f, 19);
  CloseDropText(f, kReadingFrom, "TRIBBS.SYS!");
}

}  // namespace door
