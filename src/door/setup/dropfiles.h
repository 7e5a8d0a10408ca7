// The BBS drop-file readers. Each looks for its file in DoorSession.DropPath,
// takes the fields the door needs into DoorSession, and ends the program with
// a console message (exit code 0) when the file is missing or unreadable.
#pragma once

#include <string>
#include <string_view>

namespace door {

void ReadDoorSys();     // "GAP": DOOR.SYS
void ReadPcboardSys();  // "PCB": PCBOARD.SYS and USERS
void ReadSfdoors();     // "SF": SFDOORS.DAT
void ReadDorinfo();     // "RBBS": DORINFO1.DEF
void ReadCallinfo();    // "WC": CALLINFO.BBS
void ReadTribbsSys();   // "TRIBBS": TRIBBS.SYS
void ReadChainTxt();    // "WWIV": CHAIN.TXT
void ReadDoor32Sys();   // "DOOR32": DOOR32.SYS; a remote caller's descriptor becomes COM1

// Opens the file as a 128-byte record file and closes it again: true when both
// succeed and the path is not empty.
bool DropFileExists(std::string_view path);

// Removes all leading and trailing blanks in place.
void TrimBlanks(std::string& text);

}  // namespace door
