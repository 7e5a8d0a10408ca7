#include "door/setup/startup.h"

#include <string>

#include "door/io/keys.h"
#include "door/io/serial.h"
#include "door/io/shutdown.h"
#include "door/io/statusline.h"
#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "platform/clock.h"
#include "platform/color.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "support/text.h"
#include "support/textfile.h"

namespace door {

using platform::Color;

namespace {

constexpr char kBells[] = "\a\a";
constexpr char kLineEnd[] = "\n";  // the console is the sysop's terminal (standard error)

// A command-line parameter as CP437 text for a console message (the command
// line itself is UTF-8, as everything on the Linux side is).
std::string ParamText(int n) { return platform::Utf8ToCp437(platform::ParamStr(n)); }

// The second parameter as the nonstandard IRQ: a decimal number, 0 when it is
// not one (so "/L" keeps the standard IRQ). A number too large for any IRQ
// stays too large instead of wrapping into the range 0-15.
long IrqParameter(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == text.size()) return 0;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    if (value < 1000000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Reads the door lines 1-5 of the configuration file and returns line 1, the
// BBS type. Missing lines read as empty texts, and a file that ends before the
// number of line 5 gives 0. A read that fails (line 5 not a number) is kept in
// the file and reported once, after it is closed.
std::string ReadDoorLines(const std::string& configName) {
  support::SharedText config;
  support::AssignShared(config, configName);
  support::SetChecked(config, false);
  support::ResetShared(config, platform::openmode::ReadOnlyDenyNone);  // other nodes may hold it open
  if (support::IoResult(config) != 0)
    StartupFailure(std::string("■ ERROR: Unable to open file '"_cp) + ParamText(1) + "'!");

  std::string bbsType = support::ReadLineText(config);
  DoorSession.DropPath = support::ReadLineText(config);
  DoorSession.BbsName = support::ReadLineText(config);
  DoorSession.SysopName = support::ReadLineText(config);
  DoorSession.LockedRate = support::ReadNumber(config);
  int error = support::IoResult(config);
  if (error == platform::dos::DiskReadError && support::Eof(config)) {
    error = 0;  // the file ends before line 5: the port is not locked
    DoorSession.LockedRate = 0;
  }
  support::CloseShared(config);
  if (support::IoResult(config) != 0) error = 1;
  if (error != 0) StartupFailure(std::string("■ Error in configuration file '"_cp) + ParamText(1) + "'!");
  return bbsType;
}

void LocalLogon() {
  platform::ConsoleMessage(std::string("■ Local Logon"_cp) + kLineEnd);
  do {
    platform::ConsoleMessage("■ Please enter your name: "_cp);
    DoorSession.UserName = platform::ConsoleReadLine();
  } while (DoorSession.UserName.empty());
}

void ReadDropFile(const std::string& bbsType) {
  if (bbsType == "GAP") return ReadDoorSys();
  if (bbsType == "PCB") return ReadPcboardSys();
  if (bbsType == "SF") return ReadSfdoors();
  if (bbsType == "RBBS") return ReadDorinfo();
  if (bbsType == "WC") return ReadCallinfo();
  if (bbsType == "TRIBBS") return ReadTribbsSys();
  if (bbsType == "WWIV") return ReadChainTxt();
  if (bbsType == "DOOR32") return ReadDoor32Sys();
  StartupFailure(std::string("■ Error in configuration--invalid BBS type '"_cp) + bbsType + "'!");
}

constexpr char kVersionText[] = "QOR Keno 1.0 (build " QORKENO_VERSION ")\n";

constexpr char kHelpText[] =
    "Usage: qorkeno CONFIG [/L | IRQ]\n"
    "       qorkeno CONFIG --maintenance\n"
    "       qorkeno CONFIG --players [--json] | --scores [--json]\n"
    "       qorkeno CONFIG --delete-player NAME | --set-money NAME AMOUNT\n"
    "       qorkeno --help | --version\n"
    "\n"
    "QOR Keno, a Keno door game for BBSes. Start it with the game directory as the\n"
    "current directory: it holds the player file, the high scores, the help file\n"
    "QORKENO.HLP, the lock file and the logs.\n"
    "\n"
    "  CONFIG     path of the configuration file: lines 1-5 for the door (BBS type,\n"
    "             drop-file directory, BBS name, sysop name, locked rate), lines\n"
    "             6-12 for the game, an optional line 13 MULTINODE\n"
    "  /L         local logon on this terminal: asks for a name, reads no drop file\n"
    "  IRQ        0-15: the IRQ of the caller's serial port instead of its own\n"
    "\n"
    "The sysop's tools (no drop file, no caller's line, no screen; output on\n"
    "standard output, messages on standard error):\n"
    "  --maintenance        the day's maintenance (and the month's when due), then\n"
    "                       both bulletins written anew; for the nightly event\n"
    "  --players [--json]   every player: money, days and games this month, last\n"
    "                       day played, make-up days left\n"
    "  --scores [--json]    this month's table, last month's and the all-time high\n"
    "                       scorer, the jackpot\n"
    "  --delete-player NAME remove the player the game finds for NAME (\"#N\" for\n"
    "                       record N)\n"
    "  --set-money NAME AMOUNT  set that player's money (-2147483648 to 2147483647)\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Settings (environment):\n"
    "  QORKENO_COMn=DEVICE   COM port n (1-4) is this terminal device, for example\n"
    "                        /dev/ttyUSB0 (without it: /dev/ttyS0 to /dev/ttyS3)\n"
    "  QORKENO_COMn=stdio    the caller is standard input and output (the BBS does\n"
    "                        the telnet work)\n"
    "  QORKENO_COMn=fd:N     the caller is the inherited descriptor N, a socket or\n"
    "                        a terminal (DOOR32.SYS names it when COM1 is not set)\n"
    "  QORKENO_TELNET=off    no telnet work on a socket line: the bytes pass as\n"
    "                        they are (for a BBS that does the telnet work itself);\n"
    "                        on (the default): the door does it\n"
    "  QORKENO_CHARSET=utf8  send UTF-8 to the caller instead of code page 437\n"
    "\n"
    "Exit status: 0 normal end, 1 game in use, 2 refused or error box, other: a\n"
    "run-time error number. The sysop's tools: 0 done, 1 a caller is in the game,\n"
    "2 a bad command, configuration, name or amount, 3 a damaged file, 5 the game\n"
    "directory cannot be written, other: a run-time error number.\n"
    "\n"
    "See the manual page qorkeno(6) for the configuration lines, the drop files\n"
    "and the sysop's keys.\n";

void PrepareLocalScreen() {
  platform::OpenSysopTerminal(!platform::LineIsStdio());
  platform::SetWindow(1, 1, platform::kScreenCols, platform::kScreenRows);
  platform::Screen.attr = platform::Attribute(Color::LightGray, Color::Black);
  platform::ClearWindow();
  platform::SetWindow(1, 1, platform::kScreenCols, 23);  // rows 24-25 are the status line's
  io::DrawStatusLine(true);
}

}  // namespace

std::string FirstNameOf(std::string_view userName) { return std::string(userName.substr(0, userName.find(' '))); }

std::string LastNameOf(std::string_view userName) { return support::TakeWords(2, 1, userName); }

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool IsLinuxPath(std::string_view path) { return path.find('/') != std::string_view::npos; }

void StartupFailure(std::string_view message) {
  platform::ConsoleMessage(std::string(kBells) + std::string(message) + kLineEnd);
  platform::EndProgram(0);
}

void ReadDoorConfig() {
  if (platform::ParamCount() < 1)
    StartupFailure("■ ERROR: Config file name not specified on command line!"_cp);
  const std::string bbsType = ReadDoorLines(platform::ParamStr(1));

  if (platform::ParamCount() >= 2 && UpperText(platform::ParamStr(2)) == "/L") {
    LocalLogon();
    return;
  }
  // The drop-file directory ends in its separator: "/" for a path written
  // the Linux way, "\" for a DOS path (an empty line 2 becomes "\").
  const char separator = IsLinuxPath(DoorSession.DropPath) ? '/' : '\\';
  if (DoorSession.DropPath.empty() || DoorSession.DropPath.back() != separator) DoorSession.DropPath += separator;
  ReadDropFile(UpperText(bbsType));
  // No port (COM0) is a local session whatever rate the drop file gives:
  // there is no line to talk to the caller on.
  if (DoorSession.ComPort == 0) DoorSession.BaudRate = 0;
  if (DoorSession.LockedRate != 0)
    platform::ConsoleMessage(std::string("■ Serial port locked at: "_cp) + std::to_string(DoorSession.LockedRate) + kLineEnd);
}

void AnswerVersionOrHelp() {
  if (platform::ParamCount() < 1) return;
  const std::string_view first = platform::ParamStr(1);
  if (first == "--version") {
    platform::WriteStandardOutput(kVersionText);
  } else if (first == "--help") {
    platform::WriteStandardOutput(kHelpText);
  } else {
    return;
  }
  platform::EndProgram(0);
}

void OpenCallerLine() {
  const int port = DoorSession.ComPort;
  const std::string error = io::OpenPort(port);
  if (!error.empty())
    StartupFailure(std::string("■ ERROR: Unable to open COM"_cp) + std::to_string(port) + " on " + error + "!");
  io::SetLineParams(DoorSession.LockedRate != 0 ? DoorSession.LockedRate : DoorSession.BaudRate, 8, 0, 1);
}

void DoorStartup() {
  AnswerVersionOrHelp();
  platform::AddExitProc(io::DoorExit);
  platform::InstallSignalHandlers();
  ReadDoorConfig();

  DoorSession.FirstName = FirstNameOf(DoorSession.UserName);

  if (platform::ParamCount() >= 2) {
    const long irq = IrqParameter(platform::ParamStr(2));
    if (irq < 0 || irq > 15) StartupFailure("■ ERROR: Invalid Nonstandard IRQ!"_cp);
    DoorSession.IrqOverride = static_cast<std::int16_t>(irq);
  }

  OpenCallerLine();

  const platform::TimeOfDay now = platform::Now();
  DoorSession.StartTime = {static_cast<std::uint16_t>(now.hour), static_cast<std::uint16_t>(now.minute),
                           static_cast<std::uint16_t>(now.second)};
  PrepareLocalScreen();
}

}  // namespace door
