// DOOR32.SYS: the drop file of the BBSes that hand a door the caller's
// connection itself, as an open descriptor (a telnet socket, or a serial line
// the BBS opened). Eleven lines:
//
//   1 comm type: 0 local, 1 serial, 2 telnet socket
//   2 the descriptor of the connection (comm types 1 and 2)
//   3 connect rate
//   4 BBS software name, 5 user record number (not used here)
//   6 the caller's real name, 7 alias
//   8 security level, 9 minutes left
//   10 emulation: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max Graphics
//   11 node number
//
// A remote session's descriptor becomes COM1, as the line setting "fd:N",
// unless the sysop set COM1 (QORKENO_COM1=stdio, a device, fd:N): that
// setting names the line, and line 2 is then neither used nor checked.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "door/setup/dropfiles_text.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/settings.h"

namespace door {

using namespace drop;

namespace {

constexpr char kLabel[] = "DOOR32.SYS";
constexpr char kCom1Setting[] = "QORKENO_COM1";

// What a remote session gets as its connect rate when the BBS writes 0 or
// less: a socket has no rate, but a rate of 0 would make this a local session
// (nothing sent to or read from the caller). On a socket the rate is only
// shown on the status line; a serial line is also set to it, as to any drop
// file's rate, unless configuration line 5 locks the port at its own rate.
constexpr std::int32_t kNominalRate = 38400;

// Minutes and security level are 16-bit here; a larger value is capped
// instead of wrapping into a small or negative one (86,400 minutes is a day,
// not 20,864 minutes).
std::int16_t Capped16(std::int32_t n) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(n, std::numeric_limits<std::int16_t>::min(),
                                                             std::numeric_limits<std::int16_t>::max()));
}

// A value the door cannot use: "■ ERROR: Invalid comm type 7 in file:
// C:\BBS\DOOR32.SYS!", in the words of the other drop-file messages; `end`
// follows the file's name.
[[noreturn]] void Invalid(std::string_view field, std::int32_t value, std::string_view end = "!") {
  DropFailure(std::string("■ ERROR: Invalid "_cp) + std::string(field) + " " + std::to_string(value) + " in file: ",
              std::string(kLabel) + std::string(end));
}

// Without a setting for COM1 the handle must be a descriptor the BBS left
// open in this process, a socket or a terminal. A BBS that passes the caller
// on standard input and output may still write DOOR32.SYS, with -1 or any
// number on line 2: the message tells the sysop what such a BBS needs.
void CheckHandle(std::int32_t handle) {
  std::string reason;
  if (handle >= 0 && platform::DescriptorCanBeLine(handle, reason)) return;
  std::string end;
  if (handle >= 0) end = " (" + reason + ")";
  end += "!\n";
  end += "■ If the BBS passes the caller on standard input and output, set QORKENO_COM1=stdio for the door."_cp;
  Invalid("comm handle", handle, end);
}

}  // namespace

void ReadDoor32Sys() {
  // The sysop's own line setting wins over the handle, which is then not read
  // at all: whatever a BBS writes there (-1, 0, a word) cannot stop the door.
  const bool lineSet = !platform::Setting(kCom1Setting).empty();
  DropText f;
  OpenDropText(f, kLabel, "door32.sys", "door32.sys");
  const std::int32_t commType = NumberField(f, 1);
  const std::int32_t handle = lineSet ? -1 : NumberField(f, 2);
  const std::int32_t rate = NumberField(f, 3);
  const std::string realName = TextField(f, 6);
  const std::string alias = TextField(f, 7);
  const std::int32_t security = NumberField(f, 8);
  const std::int32_t minutes = NumberField(f, 9);
  const std::int32_t emulation = NumberField(f, 10);
  // A file that ends before line 11 keeps node 1, as a configuration file that
  // ends before its line 5 keeps an unlocked rate.
  const bool hasNode = !support::Eof(f.file);
  const std::int32_t node = hasNode ? NumberField(f, 11) : DoorSession.NodeNumber;
  CloseDropText(f, "■ ERROR reading from file: "_cp, std::string(kLabel) + "!");

  const bool remote = commType == 1 || commType == 2;
  if (!remote && commType != 0) Invalid("comm type", commType);
  if (remote && !lineSet) CheckHandle(handle);  // a local session does not use it
  // The node names the activity log (QORKENO.<node>): only 0-32767 give a
  // sound file name, so anything else is a drop file that cannot be used.
  if (node < 0 || node > std::numeric_limits<std::int16_t>::max()) Invalid("node number", node);

  if (remote) {
    DoorSession.ComPort = 1;
    DoorSession.BaudRate = rate > 0 ? rate : kNominalRate;
    if (!lineSet) platform::SetSetting(kCom1Setting, "fd:" + std::to_string(handle));
  } else {
    DoorSession.ComPort = 0;
    DoorSession.BaudRate = 0;
  }
  DoorSession.UserName = realName;
  DoorSession.Alias = alias;
  DoorSession.SecurityLevel = Capped16(security);
  DoorSession.TimeLimit = Capped16(minutes);
  DoorSession.AnsiOn = emulation >= 1 && emulation <= 4 ? 1 : 0;
  DoorSession.NodeNumber = static_cast<std::int16_t>(node);
}

}  // namespace door
