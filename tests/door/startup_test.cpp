#include "door/setup/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "door/io/door_session.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "testing/program_end.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using door::DoorSession;
using testing_end::EndCode;
using testing_dir::WriteWholeFile;

const std::string kBells = "\a\a";

// A DOOR.SYS for a local caller (COM0:) or one on COM1.
std::string DoorSys(std::string_view port, std::string_view name) {
  std::vector<std::string> lines(38, "0");
  lines[0] = port;
  lines[1] = "2400";
  lines[9] = name;
  lines[18] = "45";
  lines[19] = "GR";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Each test runs in its own temporary game directory, with the command line
// and the console's input and output in its hands.
class Startup : public testing_dir::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directory("DROP");
    platform::CaptureConsoleForTest(&console_);
  }
  void TearDown() override {
    platform::SetCommandLine(0, nullptr);
    TempDirTest::TearDown();
  }

  void CommandLine(std::vector<std::string> args) {
    args_ = std::move(args);
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    platform::SetCommandLine(static_cast<int>(args_.size()), argv_.data());
  }
  void Keyboard(std::string_view typed) { platform::CaptureConsoleForTest(&console_, typed); }

  std::string console_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

TEST_F(Startup, ConfigurationFailures) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> config;  // KENO.CFG; none: no such file
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"qorkeno"}, std::nullopt, "■ ERROR: Config file name not specified on command line!"_cp},
      {{"qorkeno", "MISSING.CFG"}, std::nullopt, "■ ERROR: Unable to open file 'MISSING.CFG'!"_cp},
      {{"qorkeno", "DROP"}, std::nullopt, "■ ERROR: Unable to open file 'DROP'!"_cp},  // a directory
      {{"qorkeno", "KENO.CFG"}, "GAP\r\nDROP\r\nQOR\r\nFRED\r\nfast\r\n",
       "■ Error in configuration file 'KENO.CFG'!"_cp},
      {{"qorkeno", "KENO.CFG"}, "GAP\r\nDROP\r\nQOR\r\nFRED\r\n99999999999\r\n",
       "■ Error in configuration file 'KENO.CFG'!"_cp},
      {{"qorkeno", "KENO.CFG"}, std::string("\x01\x02\r\n\xFF\r\n\r\n\x00\r\nzz\x80\r\n", 17),
       "■ Error in configuration file 'KENO.CFG'!"_cp},
      {{"qorkeno", "KENO.CFG"}, " GAP\r\nDROP\r\nQOR\r\nFRED\r\n0\r\n",
       "■ Error in configuration--invalid BBS type ' GAP'!"_cp},
      {{"qorkeno", "KENO.CFG"}, "pcboard\nDROP\nQOR\nFRED\n0\n",
       "■ Error in configuration--invalid BBS type 'PCBOARD'!"_cp},
      {{"qorkeno", "KENO.CFG"}, "", "■ Error in configuration--invalid BBS type ''!"_cp},
  };
  for (const Case& c : cases) {
    fs::remove("KENO.CFG");
    if (c.config) WriteWholeFile("KENO.CFG", *c.config);
    CommandLine(c.args);
    console_.clear();
    EXPECT_EQ(EndCode(door::ReadDoorConfig), 0) << c.message;
    EXPECT_EQ(console_, kBells + c.message + "\n");
  }
}

// The drop-file directory in a message is the one the sysop must look in: a
// Linux path (one with a "/") as written, letter case kept, joined with "/";
// a DOS path upper-cased as DOS shows it, with one "\\" before the name.
TEST_F(Startup, TheDropFileDirectoryIsNamedAsTheSysopWroteIt) {
  CommandLine({"qorkeno", "KENO.CFG"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/srv/Bbs/node1/", "/srv/Bbs/node1/"},
      {"/srv/Bbs/node1", "/srv/Bbs/node1/"},
      {"bbs/Node1", "bbs/Node1/"},
      {"bbs/Node1/", "bbs/Node1/"},
      {"./Drop", "./Drop/"},
      {"C:/Bbs/Node1", "C:/Bbs/Node1/"},  // a "/" makes it a Linux path
      {"c:\\bbs", "C:\\BBS\\"},
      {"C:\\Bbs\\Node1\\", "C:\\BBS\\NODE1\\"},
      {"Bbs\\Node1", "BBS\\NODE1\\"},
  };
  for (const auto& [line2, shown] : cases) {
    WriteWholeFile("KENO.CFG", "GAP\r\n" + line2 + "\r\nQOR\r\nFRED\r\n0\r\n");
    console_.clear();
    EXPECT_EQ(EndCode(door::ReadDoorConfig), 0) << line2;
    EXPECT_EQ(console_, kBells + std::string("■ ERROR: "_cp) + shown + "DOOR.SYS not found!\n") << line2;
  }

  // Found there, in the letter case written.
  fs::create_directories("Bbs/Node1");
  WriteWholeFile("Bbs/Node1/DOOR.SYS", DoorSys("COM1:", "JOHN Q PUBLIC"));
  for (const std::string line2 : {"Bbs/Node1", "Bbs/Node1/"}) {
    DoorSession = {};
    WriteWholeFile("KENO.CFG", "GAP\r\n" + line2 + "\r\nQOR\r\nFRED\r\n0\r\n");
    console_.clear();
    EXPECT_EQ(EndCode(door::ReadDoorConfig), -1) << line2 << ": " << console_;
    EXPECT_EQ(DoorSession.DropPath, "Bbs/Node1/");
    EXPECT_EQ(DoorSession.UserName, "JOHN Q PUBLIC");
  }
}

TEST_F(Startup, ReadsTheDoorLinesWithAnyLineEnds) {
  WriteWholeFile("DROP/DOOR.SYS", DoorSys("COM1:", "JOHN Q PUBLIC"));
  const std::string longName(300, 'S');
  for (const std::string& config :
       {"GAP\r\nDROP\r\nQOR BBS\r\n" + longName + "\r\n19200 baud\r\nGAME LINES\r\n",
        "Gap\nDROP\\\nQOR BBS\n" + longName + "\n19200",  // LF only, no final line end
        "GAP\rDROP\rQOR BBS\r" + longName + "\r\r  \r 19200\r"}) {  // CR only, blanks before the number
    DoorSession = {};
    WriteWholeFile("KENO.CFG", config);
    CommandLine({"qorkeno", "KENO.CFG"});
    console_.clear();
    door::ReadDoorConfig();
    EXPECT_EQ(DoorSession.DropPath, "DROP\\");
    EXPECT_EQ(DoorSession.BbsName, "QOR BBS");
    EXPECT_EQ(DoorSession.SysopName, std::string(255, 'S'));
    EXPECT_EQ(DoorSession.LockedRate, 19200);
    EXPECT_EQ(DoorSession.UserName, "JOHN Q PUBLIC");
    EXPECT_EQ(DoorSession.BaudRate, 2400);
    EXPECT_EQ(console_, std::string("■ Serial port locked at: 19200\n"_cp));
  }
}

TEST_F(Startup, AConfigurationThatEndsBeforeLineFiveIsNotLocked) {
  WriteWholeFile("DROP/DOOR.SYS", DoorSys("COM0:", "JOHN"));
  for (const std::string config : {"GAP\r\nDROP\r\nQOR\r\nFRED\r\n", "GAP\r\nDROP\r\nQOR\r\nFRED\r\n\r\n  \r\n",
                                    "GAP\r\nDROP\r\nQOR\r\nFRED", "GAP\r\nDROP\r\nQOR\r\nFRED\r\n0\r\n"}) {
    WriteWholeFile("KENO.CFG", config);
    CommandLine({"qorkeno", "KENO.CFG"});
    DoorSession.LockedRate = 1;
    console_.clear();
    EXPECT_EQ(EndCode(door::ReadDoorConfig), -1) << console_;
    EXPECT_EQ(DoorSession.LockedRate, 0);
    EXPECT_EQ(console_, "");
  }
}

// A DORINFO1.DEF for a caller at 2400 bit/s on the port given.
std::string Dorinfo(const std::string& port) {
  return "BBS\r\nSYS\r\nOP\r\n" + port + "\r\n2400 BAUD,N,8,1\r\n0\r\nJANE\r\nDOE\r\nTOWN\r\n1\r\n30\r\n60\r\n";
}

// A drop file that names no port (COM0) is a local session whatever rate it
// gives: there is no line to talk to the caller on. A port with a rate is remote.
TEST_F(Startup, PortZeroIsALocalSession) {
  struct Case {
    const char* type;
    const char* file;
    std::string text;
    std::int32_t rate;
  };
  const Case cases[] = {
      {"RBBS", "DROP/DORINFO1.DEF", Dorinfo("COM0"), 0},
      {"RBBS", "DROP/DORINFO1.DEF", Dorinfo("COM2"), 2400},
      {"GAP", "DROP/DOOR.SYS", DoorSys("COM0:", "JANE DOE"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DoorSession = {};
    WriteWholeFile(c.file, c.text);
    WriteWholeFile("KENO.CFG", std::string(c.type) + "\r\nDROP\r\nQOR\r\nFRED\r\n0\r\n");
    CommandLine({"qorkeno", "KENO.CFG"});
    EXPECT_EQ(EndCode(door::ReadDoorConfig), -1) << console_;
    EXPECT_EQ(DoorSession.BaudRate, c.rate);
  }
}

TEST_F(Startup, LocalLogonAsksUntilANameIsGiven) {
  WriteWholeFile("KENO.CFG", "GAP\r\nNOWHERE\r\nQOR\r\nFRED\r\n19200\r\n");
  CommandLine({"qorkeno", "KENO.CFG", "/l"});
  Keyboard("\n\nSYSOP NAME\n");
  door::ReadDoorConfig();
  const std::string prompt = "■ Please enter your name: "_cp;
  // No drop file was looked for, and a locked rate is not announced.
  EXPECT_EQ(console_, std::string("■ Local Logon\n"_cp) + prompt + prompt + prompt);
  EXPECT_EQ(DoorSession.UserName, "SYSOP NAME");
  EXPECT_EQ(DoorSession.BaudRate, 0);
  EXPECT_EQ(DoorSession.TimeLimit, 60);
  EXPECT_EQ(DoorSession.AnsiOn, 1);

  // The sysop's console closing before a name ends the run quietly.
  DoorSession = {};
  Keyboard("\n");
  EXPECT_EQ(EndCode(door::ReadDoorConfig), 0);
}

TEST_F(Startup, DoorStartupPreparesTheSessionAndTheLocalScreen) {
  WriteWholeFile("KENO.CFG", "GAP\r\nDROP\r\nQOR\r\nFRED\r\n0\r\n");
  WriteWholeFile("DROP/DOOR.SYS", DoorSys("COM0:", "JOHN Q PUBLIC"));
  CommandLine({"qorkeno", "KENO.CFG", "5"});
  door::DoorStartup();
  EXPECT_EQ(DoorSession.FirstName, "JOHN");
  EXPECT_EQ(DoorSession.IrqOverride, 5);
  EXPECT_EQ(DoorSession.StartTime.hour, 9);
  EXPECT_EQ(DoorSession.StartTime.minute, 5);
  EXPECT_EQ(DoorSession.StartTime.second, 9);
  EXPECT_EQ(console_, "");
  // Output goes to rows 1-23 in light grey; rows 24-25 hold the status line.
  EXPECT_EQ(platform::Screen.top, 1);
  EXPECT_EQ(platform::Screen.bottom, 23);
  EXPECT_EQ(platform::Screen.attr, 7);
  EXPECT_EQ(platform::CellAt(1, 24).attr, 0x70);
  EXPECT_EQ(platform::CellAt(80, 25).attr, 0x70);
  EXPECT_NE(platform::RowText(24).find("JOHN Q PUBLIC"), std::string::npos);
}

TEST_F(Startup, SecondParameter) {
  WriteWholeFile("KENO.CFG", "GAP\r\nDROP\r\nQOR\r\nFRED\r\n0\r\n");
  // A remote caller, so that a port would be opened if the IRQ were accepted.
  WriteWholeFile("DROP/DOOR.SYS", DoorSys("COM1:", "CHER"));
  const std::string invalid = kBells + std::string("■ ERROR: Invalid Nonstandard IRQ!"_cp) + "\n";
  for (const char* irq : {"16", "-1", "65541"}) {
    CommandLine({"qorkeno", "KENO.CFG", irq});
    console_.clear();
    EXPECT_EQ(EndCode(door::DoorStartup), 0) << irq;
    EXPECT_EQ(console_, invalid) << irq;
  }

  // A local DOOR.SYS: a parameter that is not a number is IRQ 0.
  WriteWholeFile("DROP/DOOR.SYS", DoorSys("COM0:", "CHER"));
  for (const char* irq : {"0", "15", "x5", "+3"}) {
    DoorSession = {};
    CommandLine({"qorkeno", "KENO.CFG", irq});
    console_.clear();
    EXPECT_EQ(EndCode(door::DoorStartup), -1) << irq << ": " << console_;
    EXPECT_EQ(DoorSession.IrqOverride, std::string(irq) == "15" ? 15 : std::string(irq) == "+3" ? 3 : 0) << irq;
    EXPECT_EQ(DoorSession.FirstName, "CHER");  // a name without a blank is all first name
  }

  // "/L" is a local logon with the standard IRQ.
  DoorSession = {};
  CommandLine({"qorkeno", "KENO.CFG", "/L", "ignored"});
  Keyboard("SYSOP\n");
  EXPECT_EQ(EndCode(door::DoorStartup), -1);
  EXPECT_EQ(DoorSession.IrqOverride, 0);
  EXPECT_EQ(DoorSession.UserName, "SYSOP");
}

}  // namespace
