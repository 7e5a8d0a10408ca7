// DOOR32.SYS: the drop file of BBSes that hand the door the caller's
// connection as an open descriptor, which becomes COM1 as "fd:N" unless the
// sysop's own setting names COM1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "door/setup/startup.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/program.h"
#include "testing/caller_pty.h"
#include "testing/program_end.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using door::DoorSession;
using testing_end::EndCode;
using testing_dir::WriteWholeFile;

// What the reader takes, compared as one value.
struct Door32Fields {
  int comPort = 0;
  long baudRate = 0;
  int nodeNumber = 1;
  std::string userName, alias;
  int securityLevel = 0;
  int timeLimit = 60;
  int ansiOn = 1;
  std::string com1;  // the line setting of COM1 ("-" when not set)
  // Compared with the defaulted ==, so a case fails when any one field differs. The << operator
  // below lets gtest print both sides of a failed EXPECT_EQ.
  bool operator==(const Door32Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Door32Fields& f) {
  return out << "{port " << f.comPort << ", rate " << f.baudRate << ", node " << f.nodeNumber << ", name '"
             << f.userName << "', alias '" << f.alias << "', security " << f.securityLevel << ", time "
             << f.timeLimit << ", ansi " << f.ansiOn << ", COM1 '" << f.com1 << "'}";
}

// Returns "-" only when the variable is absent, so an unset setting and an empty one compare as
// different values.
std::string Com1Setting() {
  const char* value = std::getenv("QORKENO_COM1");
  return value != nullptr ? value : "-";
}

// The brace list follows the member order of Door32Fields, so reordering either breaks the
// snapshot.
Door32Fields Taken() {
  return {DoorSession.ComPort,       DoorSession.BaudRate,  DoorSession.NodeNumber,
          DoorSession.UserName,      DoorSession.Alias,     DoorSession.SecurityLevel,
          DoorSession.TimeLimit,     DoorSession.AnsiOn,    Com1Setting()};
}

// Appends the end after every line, including the last. Tests that need a file with no final end
// cut the end off afterwards.
std::string Joined(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

// Each test runs in its own temporary game directory with the drop file in
// DROP\, and holds a socket as the BBS would leave the caller's connection
// open in the door. The reader sets QORKENO_COM1 for the whole process, so the
// setting is put back after every test.
class Door32 : public testing_dir::TempDirTest {
 protected:
  // Saves QORKENO_COM1 so TearDown can put it back, then clears it so every test starts with no
  // line setting. The socket pair gives a real open socket whose number goes on the handle line,
  // and peer_ keeps the other end open. If the pair cannot be made, the ASSERT stops the test
  // before its body runs.
  void SetUp() override {
    if (const char* saved = std::getenv("QORKENO_COM1")) savedCom1_ = saved;
    unsetenv("QORKENO_COM1");
    TempDirTest::SetUp();
    fs::create_directory("DROP");
    Fresh();
    platform::CaptureConsoleForTest(&console_);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    socket_ = pair[0];
    peer_ = pair[1];
  }
  // Restores or removes the variable, clears the command line that ChosenByLineOneInAnyCase sets,
  // and closes both ends of the pair before the base class removes the directory.
  void TearDown() override {
    if (savedCom1_) setenv("QORKENO_COM1", savedCom1_->c_str(), 1);
    else unsetenv("QORKENO_COM1");
    platform::SetCommandLine(0, nullptr);
    close(socket_);
    close(peer_);
    TempDirTest::TearDown();
  }

  // A DOOR32.SYS as a telnet BBS writes it: the socket it left open, node 3.
  std::vector<std::string> Door32Lines() const {
    return {"2", std::to_string(socket_), "115200", "Synchronet BBS 3.19", "12", "John Q Public", "Johnny", "110",
            "59", "1", "3"};
  }
  Door32Fields Telnet() const {
    // Comm type 2 gives port 1, and with no setting the reader names COM1 after the handle as
    // "fd:" plus the socket's number.
    return {1, 115200, 3, "John Q Public", "Johnny", 110, 59, 1, "fd:" + std::to_string(socket_)};
  }

  // Resets DoorSession between the cases of one test and clears any QORKENO_COM1 the previous read
  // set, so each read starts as a fresh process would.
  static void Fresh() {
    DoorSession = {};
    DoorSession.DropPath = "DROP\\";
    unsetenv("QORKENO_COM1");
  }

  std::string console_;
  std::optional<std::string> savedCom1_;
  int socket_ = -1, peer_ = -1;
};

TEST_F(Door32, SessionsAndTheirLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> changes;  // {line number, text} in Door32Lines()
    Door32Fields expected;
  };
  // Copies the base expectation and applies only the edits a case lists, so each case states just
  // what differs from telnet.
  auto with = [](Door32Fields f, auto change) {
    change(f);
    return f;
  };
  // A pseudo-terminal master stands in for a serial line: comm type 1 accepts it because it is a
  // terminal this process holds.
  const testing_pty::CallerPty serial;  // a terminal the BBS opened
  ASSERT_TRUE(serial.ok());
  const std::string terminal = std::to_string(serial.master);
  const Door32Fields telnet = Telnet();
  // The 86400 minutes and the security of 70000 both become 32767, the largest signed 16-bit
  // value, while 32699 minutes passes unchanged. Node 0 is accepted, unlike the negative node
  // refused in Failures.
  const std::vector<Case> cases = {
      {"telnet socket", {}, telnet},
      {"serial line the BBS opened", {{1, "1"}, {2, terminal}, {3, "38400"}},
       with(telnet, [&](auto& f) { f.baudRate = 38400, f.com1 = "fd:" + terminal; })},
      // A socket has no rate; 0 must not make the caller a local session.
      {"remote with rate 0", {{3, "0"}}, with(telnet, [](auto& f) { f.baudRate = 38400; })},
      {"remote with a negative rate", {{3, "-1"}}, with(telnet, [](auto& f) { f.baudRate = 38400; })},
      {"local: handle and rate not used", {{1, "0"}, {2, "-1"}, {3, "0"}},
       with(telnet, [](auto& f) { f.comPort = 0, f.baudRate = 0, f.com1 = "-"; })},
      {"minutes that fit", {{9, "32699"}}, with(telnet, [](auto& f) { f.timeLimit = 32699; })},
      {"a day of minutes is capped", {{9, "86400"}}, with(telnet, [](auto& f) { f.timeLimit = 32767; })},
      {"security beyond 16 bits is capped", {{8, "70000"}},
       with(telnet, [](auto& f) { f.securityLevel = 32767; })},
      {"node 0", {{11, "0"}}, with(telnet, [](auto& f) { f.nodeNumber = 0; })},
      {"blanks and words after numbers", {{2, "  " + std::to_string(socket_) + " socket"}, {9, " 59 min"}}, telnet},
      {"names taken whole", {{6, " Jane  Doe "}, {7, ""}},
       with(telnet, [](auto& f) { f.userName = " Jane  Doe ", f.alias = ""; })},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Door32Lines();
    // The line numbers in changes are 1-based, hence n - 1.
    for (const auto& [n, text] : c.changes) lines[n - 1] = text;
    Fresh();
    WriteWholeFile("DROP/DOOR32.SYS", Joined(lines));
    EXPECT_EQ(EndCode(door::ReadDoor32Sys), -1) << c.what << ": " << console_;
    EXPECT_EQ(Taken(), c.expected) << c.what;
  }
  // console_ is never cleared between cases, so this one check proves that none of them printed
  // anything.
  EXPECT_EQ(console_, "");
}

// A BBS that passes the caller on standard input and output may still write
// DOOR32.SYS, with whatever handle: the sysop's own setting for COM1 names the
// line, and the handle is neither used nor looked at. An empty setting is no
// setting.
TEST_F(Door32, AnExplicitLineSettingWinsOverTheHandle) {
  // A directory opened read-only is an open descriptor that is neither a socket nor a terminal.
  // Dup then close yields a number that is not open.
  const int file = open("DROP", O_RDONLY | O_CLOEXEC);  // open, but no connection
  ASSERT_GE(file, 0);
  int closed = dup(file);
  close(closed);
  const std::vector<std::string> handles = {"-1", "0", std::to_string(closed), std::to_string(file), "socket", ""};
  // 3 settings × 6 handles × 3 comm types makes 54 reads. Each must match Telnet() with COM1 set
  // to the setting, including handles that Failures shows are refused without one.
  for (const char* setting : {"stdio", "/dev/ttyS0", "fd:3"}) {
    for (const std::string& handle : handles) {
      for (const char* commType : {"2", "1", "0"}) {
        std::vector<std::string> lines = Door32Lines();
        lines[0] = commType;
        lines[1] = handle;
        Fresh();
        WriteWholeFile("DROP/DOOR32.SYS", Joined(lines));
        setenv("QORKENO_COM1", setting, 1);
        const std::string what = std::string(setting) + ", comm type " + commType + ", handle '" + handle + "'";
        EXPECT_EQ(EndCode(door::ReadDoor32Sys), -1) << what << ": " << console_;
        Door32Fields expected = Telnet();
        expected.com1 = setting;
        // The setting changes only COM1: comm type 0 still clears the port and the rate.
        if (std::string_view(commType) == "0") expected.comPort = 0, expected.baudRate = 0;  // still local
        EXPECT_EQ(Taken(), expected) << what;
      }
    }
  }
  Fresh();
  WriteWholeFile("DROP/DOOR32.SYS", Joined(Door32Lines()));
  // With an empty value the reader falls back to the handle, giving "fd:" plus the socket's number
  // again.
  setenv("QORKENO_COM1", "", 1);
  door::ReadDoor32Sys();
  EXPECT_EQ(Taken(), Telnet()) << "an empty setting";
  close(file);
  EXPECT_EQ(console_, "");
}

TEST_F(Door32, EmulationGivesAnsi) {
  for (const auto& [emulation, ansi] : std::vector<std::pair<std::string, int>>{
           {"0", 0}, {"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 0}, {"-1", 0}}) {
    std::vector<std::string> lines = Door32Lines();
    lines[9] = emulation;
    Fresh();
    WriteWholeFile("DROP/DOOR32.SYS", Joined(lines));
    door::ReadDoor32Sys();
    EXPECT_EQ(DoorSession.AnsiOn, ansi) << "emulation " << emulation;
  }
}

TEST_F(Door32, LineEndsExtraAndMissingTrailingLinesAndTheNameInLowerCase) {
  struct Case {
    const char* what;
    std::string name, content;
    int node;
  };
  std::vector<std::string> extra = Door32Lines();
  extra.insert(extra.end(), {"ANSI", "garbage", "\x01\xFF"});
  std::vector<std::string> tenLines = Door32Lines();
  tenLines.pop_back();
  std::string noLastEnd = Joined(Door32Lines());
  // Drops the final CR LF so the eleventh line ends at the end of the file.
  noLastEnd.resize(noLastEnd.size() - 2);
  const std::vector<Case> cases = {
      {"LF", "DOOR32.SYS", Joined(Door32Lines(), "\n"), 3},
      {"CR", "DOOR32.SYS", Joined(Door32Lines(), "\r"), 3},
      {"no line end after the last line", "DOOR32.SYS", noLastEnd, 3},
      {"lines after the eleventh", "DOOR32.SYS", Joined(extra), 3},
      {"no node line: node 1", "DOOR32.SYS", Joined(tenLines), 1},
      {"written in lower case", "door32.sys", Joined(Door32Lines()), 3},
      {"written in mixed case", "Door32.Sys", Joined(Door32Lines()), 3},
  };
  for (const Case& c : cases) {
    fs::remove_all("DROP");
    fs::create_directory("DROP");
    Fresh();
    WriteWholeFile("DROP/" + c.name, c.content);
    EXPECT_EQ(EndCode(door::ReadDoor32Sys), -1) << c.what << ": " << console_;
    Door32Fields expected = Telnet();
    // Only the node differs between cases: a ten-line file leaves it at the default 1.
    expected.nodeNumber = c.node;
    EXPECT_EQ(Taken(), expected) << c.what;
  }
}

TEST_F(Door32, Failures) {
  const std::string reading = "■ ERROR reading from file: DROP\\DOOR32.SYS!"_cp;
  const std::string kStdioAdvice =
      "■ If the BBS passes the caller on standard input and output, set QORKENO_COM1=stdio for the door."_cp;
  const int fileFd = open("DROP", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fileFd, 0);
  const std::string file = std::to_string(fileFd);
  const int closedFd = dup(fileFd);
  close(closedFd);
  const std::string closed = std::to_string(closedFd);
  struct Case {
    const char* what;
    std::optional<std::string> content;  // none: no file
    std::string message;
  };
  // Edits lines by their 1-based numbers, as in SessionsAndTheirLine, and returns the joined text.
  auto changed = [this](std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> lines = Door32Lines();
    for (const auto& [n, text] : changes) lines[n - 1] = text;
    return Joined(lines);
  };
  std::vector<std::string> nine = Door32Lines();
  nine.resize(9);
  const std::vector<Case> cases = {
      {"no file", std::nullopt, "■ ERROR: DROP\\DOOR32.SYS not found!"_cp},
      {"empty file", "", reading},
      {"handle not a number", changed({{2, "socket"}}), reading},
      {"comm type not a number", changed({{1, "telnet"}}), reading},
      {"node not a number", changed({{11, "three"}}), reading},
      {"ends before the emulation", Joined(nine), reading},
      {"binary garbage", std::string("\x01\xFF\x00\x1A zz\x80", 8), reading},
      {"comm type 7", changed({{1, "7"}}), "■ ERROR: Invalid comm type 7 in file: DROP\\DOOR32.SYS!"_cp},
      {"comm type -1", changed({{1, "-1"}}), "■ ERROR: Invalid comm type -1 in file: DROP\\DOOR32.SYS!"_cp},
      // Without a line setting the handle must be a socket or a terminal this
      // process holds; the message tells the sysop of a standard input and
      // output BBS what to set.
      {"negative handle", changed({{2, "-1"}}),
       std::string("■ ERROR: Invalid comm handle -1 in file: DROP\\DOOR32.SYS!\n"_cp) + kStdioAdvice},
      {"closed descriptor", changed({{2, closed}}),
       std::string("■ ERROR: Invalid comm handle "_cp) + closed + " in file: DROP\\DOOR32.SYS (descriptor " + closed +
           " is not open)!\n" + kStdioAdvice},
      {"descriptor of a file", changed({{2, file}}),
       std::string("■ ERROR: Invalid comm handle "_cp) + file + " in file: DROP\\DOOR32.SYS (descriptor " + file +
           " is not a socket or a terminal)!\n" + kStdioAdvice},
      // The node names the log file QORKENO.<node>.
      {"negative node", changed({{11, "-3"}}), "■ ERROR: Invalid node number -3 in file: DROP\\DOOR32.SYS!"_cp},
      {"node beyond 16 bits", changed({{11, "40000"}}),
       "■ ERROR: Invalid node number 40000 in file: DROP\\DOOR32.SYS!"_cp},
  };
  for (const Case& c : cases) {
    // Removes the previous case's file so that the "no file" case finds none.
    fs::remove("DROP/DOOR32.SYS");
    if (c.content) WriteWholeFile("DROP/DOOR32.SYS", *c.content);
    Fresh();
    console_.clear();
    EXPECT_EQ(EndCode(door::ReadDoor32Sys), 0) << c.what;
    // Every refusal prints two bell characters, the message and a newline, and ends with code 0.
    EXPECT_EQ(console_, "\a\a" + c.message + "\n") << c.what;
    EXPECT_EQ(Com1Setting(), "-") << c.what << ": a refused drop file names no line";
    EXPECT_EQ(DoorSession.UserName, "") << c.what;
  }
  close(fileFd);
}

TEST_F(Door32, ChosenByLineOneInAnyCase) {
  std::vector<std::string> argv = {"qorkeno", "KENO.CFG"};
  std::vector<char*> args = {argv[0].data(), argv[1].data(), nullptr};
  platform::SetCommandLine(2, args.data());
  WriteWholeFile("DROP/DOOR32.SYS", Joined(Door32Lines()));
  for (const char* type : {"DOOR32", "door32", "Door32"}) {
    Fresh();
    WriteWholeFile("KENO.CFG", std::string(type) + "\r\nDROP\r\nQOR BBS\r\nFRED\r\n0\r\n");
    EXPECT_EQ(EndCode(door::ReadDoorConfig), -1) << type << ": " << console_;
    EXPECT_EQ(Taken(), Telnet()) << type;
    EXPECT_EQ(DoorSession.DropPath, "DROP\\");
  }
  // A leading blank is not the BBS type.
  WriteWholeFile("KENO.CFG", " DOOR32\r\nDROP\r\nQOR BBS\r\nFRED\r\n0\r\n");
  // console_ was not cleared during the loop, so the exact match below also proves the three valid
  // types printed nothing.
  EXPECT_EQ(EndCode(door::ReadDoorConfig), 0);
  EXPECT_EQ(console_, "\a\a" + std::string("■ Error in configuration--invalid BBS type ' DOOR32'!"_cp) + "\n");
}

}  // namespace
