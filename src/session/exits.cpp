#include "session/exits.h"

#include <algorithm>
#include <string>

#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/color.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/testing.h"
#include "session/prompts.h"
#include "support/text.h"

namespace session {

using platform::Color;

namespace {

constexpr const char* kLockFile = "QORKENO.USE";
constexpr std::size_t kLockRecordSize = 41;
constexpr std::size_t kLockNameSize = 40;

// The lock file while this run holds it (closed otherwise): removed at the
// run's end. A run that never took the lock leaves the file of the caller who
// holds it alone.
platform::DosFile lockFile;

const bool registered = platform::OnReset([] { platform::AbandonFile(lockFile); });

struct ErrorEntry {
  int number;
  const char* text;
};

constexpr ErrorEntry kErrorTexts[] = {
    {1, "Invalid function number."},
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {18, "No More Files."},
    {100, "Disk read error."},
    {101, "Disk write error."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
    {150, "Disk is write-protected."},
    {151, "Unknown unit."},
    {152, "Drive not ready."},
    {153, "Unknown command."},
    {154, "CRC error in data."},
    {155, "Bad drive request structure length."},
    {156, "Disk seek error."},
    {157, "Unknown media type."},
    {158, "Sector not found."},
    {159, "Printer out of paper."},
    {160, "Device write fault."},
    {161, "Device read fault."},
    {162, "Hardware failure."},
    {200, "Division by zero."},
    {201, "Range check error."},
    {202, "Stack overflow error."},
    {203, "Heap overflow error."},
    {204, "Invalid pointer operation."},
    {205, "Floating point overflow."},
    {206, "Floating point underflow."},
    {207, "Invalid floating point operation."},
    {208, "Overlay manager not installed."},
    {209, "Overlay file read error."},
    {210, "Object not initialized."},
    {211, "Call to abstract method."},
    {212, "Stream registration error."},
    {213, "Collection index out of range."},
    {214, "Collection overflow error."},
    {215, "Arithmetic overflow error."},
    {216, "General Protection fault."},
};

std::string_view ErrorCategory(int number) {
  if (number >= 1 && number <= 18) return "DOS ERROR: ";
  if (number >= 100 && number <= 106) return "I/O ERROR: ";
  if ((number >= 150 && number <= 162) || (number >= 200 && number <= 216)) return "CRITICAL ERROR: ";
  return "";
}

// The refusal screen when another caller holds the lock; never returns.
[[noreturn]] void RefuseLocked(std::string_view holder) {
  ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  door::io::Beep();
  PrintAt(1, 3, Color::White, Color::Black, Centered("Only one person can play QOR Keno at a time."));
  PrintAt(1, 4, Color::White, Color::Black, Centered(support::CapitalizeWords(holder) + " is currently playing the game."));
  PrintAt(1, 5, Color::White, Color::Black, Centered("Please try again later.  Thank you for your patience."));
  PrintAt(1, 8, Color::Yellow, Color::Black, Centered(ReturningText()));
  PauseMs(1500);
  PlaceCursor(1, 13);
  platform::EndProgram(1);
}

// The holder's name in a lock record: its length byte, cut to the name
// field and to the bytes there are (a file may be short or empty).
std::string HolderName(std::string_view record) {
  if (record.empty()) return "";
  const std::size_t length = std::min({static_cast<std::size_t>(static_cast<unsigned char>(record[0])), kLockNameSize,
                                       record.size() - 1});
  return std::string(record.substr(1, length));
}

}  // namespace

std::string_view ErrorText(int number) {
  for (const ErrorEntry& e : kErrorTexts)
    if (e.number == number) return e.text;
  return "Unknown Error.";
}

void CheckFileSharing() {
  if (!platform::RecordLockingWorks()) FatalError("DOS Share must be installed for Multi-User Mode");
}

GameLock ClaimGameLock(std::string_view holder) {
  std::string record(kLockRecordSize, '\0');
  const std::size_t length = std::min(holder.size(), kLockNameSize);
  record[0] = static_cast<char>(length);
  record.replace(1, length, holder.substr(0, length));
  std::string found;
  const platform::LockFileClaim claim = platform::ClaimLockFile(lockFile, kLockFile, record, found);
  return {claim, HolderName(found)};
}

LockTaken TakeLock() {
  const GameLock lock = ClaimGameLock(door::DoorSession.UserName);
  switch (lock.claim) {
    case platform::LockFileClaim::Created:
      return {};
    case platform::LockFileClaim::TakenOver:
      return {true, lock.holder};
    case platform::LockFileClaim::Held:
      break;
  }
  RefuseLocked(lock.holder);
}

void RefuseNoAnsi() {
  ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  door::io::Beep();
  PrintAt(1, 3, Color::White, Color::Black, Centered("Your communications program does not support ANSI controls."));
  PrintAt(1, 4, Color::White, Color::Black, Centered("QOR Keno needs ANSI control in order to work."));
  PrintAt(1, 5, Color::White, Color::Black, Centered("If you have questions about this, please leave a message"));
  PrintAt(1, 6, Color::White, Color::Black, Centered("for the sysop, " + door::DoorSession.SysopName));
  PrintAt(1, 9, Color::Yellow, Color::Black, Centered(ReturningText()));
  PlaceCursor(1, 13);
  PauseMs(1500);
  platform::EndProgram(2);
}

void FatalError(std::string_view message) {
  // With neither the sysop's terminal nor a caller's line (a sysop's tool on
  // the command line, or a door that ends before its line is open) the box
  // is seen by no one: the message goes to standard error as well.
  if (!platform::HasSysopTerminal() && !platform::LineOpen())
    platform::ConsoleMessage("qorkeno: " + std::string(message) + "\n");
  ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  door::io::Beep();
  const std::string side = "▐"_cp;
  const std::string end = "▌"_cp;
  const char upper = "▀"_cp.bytes[0];
  const char lower = "▄"_cp.bytes[0];
  PrintAt(13, 9, Color::Yellow, Color::Red, side + std::string(20, upper) + "   ERROR!!!  " + std::string(21, upper) + end);
  PrintAt(13, 10, Color::Yellow, Color::Red, side + std::string(54, ' ') + end);
  // A message longer than the box keeps its middle 54 characters.
  PrintAt(13, 11, Color::Yellow, Color::Red, side + support::FitCenter(message, 54, ' ') + end);
  PrintAt(13, 12, Color::Yellow, Color::Red, side + std::string(54, ' ') + end);
  PrintAt(13, 13, Color::Yellow, Color::Red, "▐         PLEASE INFORM THE SYSOP OF THIS ERROR        ▌"_cp);
  PrintAt(13, 14, Color::Yellow, Color::Red, side + std::string(54, lower) + end);
  PauseMs(2000);
  ReturningMessage();
  platform::EndProgram(2);
}

std::string ReturningText() { return "Returning you to " + door::DoorSession.BbsName; }

void ReturningMessage() {
  ApplyColor(Color::LightCyan, Color::Black);
  PlaceCursor(1, 16);
  door::io::SendLine(Centered(ReturningText()));
  PlaceCursor(1, 17);
}

void ExitHandler() {
  if (platform::EndedByRunTimeError()) {
    // On the local screen only: the caller is told nothing.
    const int number = platform::ExitCode();
    const std::string first =
        "Program terminated with error number " + support::FitRight(std::to_string(number), 3, ' ') + ".";
    const std::string second = std::string(ErrorCategory(number)) + std::string(ErrorText(number));
    platform::Screen.attr = platform::Attribute(Color::LightGray, Color::Black);
    platform::ClearWindow();
    platform::ConsoleWrite(first + "\r\n" + second + "\r\n");
    // Without a sysop terminal the report goes where the BBS keeps its log.
    if (!platform::HasSysopTerminal()) platform::ConsoleMessage(first + "\n" + second + "\n");
  }
  platform::RemoveOwnFile(lockFile);
}

}  // namespace session
