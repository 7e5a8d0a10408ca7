/*
 * Tests the readers for DOOR.SYS, DORINFO1.DEF, CALLINFO.BBS, SFDOORS.DAT, CHAIN.TXT, TRIBBS.SYS
 * and PCBOARD.SYS. Each reader takes the caller's session from its file under DoorSession.DropPath
 * into DoorSession. Each test writes files into a temporary DROP directory, resets DoorSession
 * where it needs a clean start, runs a reader directly or through EndCode, and compares the Fields
 * snapshot from Taken() with the expected value. When a file is missing or unreadable, the readers
 * here print two bells and a message and end with code 0. For PCBOARD.SYS the reader also reads a
 * 400-byte record from USERS and fills fields only when both reads succeed.
 */
#include "door/setup/dropfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "door/io/door_session.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/program.h"
#include "testing/program_end.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using door::DoorSession;
using testing_end::EndCode;

// The fields the readers fill, compared as one value.
struct Fields {
  // Defaults are node 1, 60 minutes and ANSI on; errorCorrected is 0 unless a file sets it.
  int comPort = 0;
  long baudRate = 0;
  int nodeNumber = 1;
  std::string userName, alias, location, phone;
  int securityLevel = 0;
  int timeLimit = 60;
  int ansiOn = 1;
  int errorCorrected = 0;
  bool operator==(const Fields&) const = default;
};

// Lets gtest print both Fields values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "{port " << f.comPort << ", rate " << f.baudRate << ", node " << f.nodeNumber << ", name '"
             << f.userName << "', alias '" << f.alias << "', location '" << f.location << "', phone '" << f.phone
             << "', security " << f.securityLevel << ", time " << f.timeLimit << ", ansi " << f.ansiOn
             << ", error-corrected " << f.errorCorrected << "}";
}

// The brace list follows the member order of Fields, which the aggregate initialization depends
// on.
Fields Taken() {
  return {DoorSession.ComPort,      DoorSession.BaudRate, DoorSession.NodeNumber,    DoorSession.UserName,
          DoorSession.Alias,        DoorSession.Location, DoorSession.Phone,         DoorSession.SecurityLevel,
          DoorSession.TimeLimit,    DoorSession.AnsiOn,   DoorSession.ErrorCorrected};
}

// Lines joined with a line end (CR LF as the BBSes write them unless told).
std::string Lines(std::initializer_list<std::string> lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

// Each test runs in its own temporary game directory with the drop files in
// DROP\, the way a sysop points configuration line 2 at the BBS's node directory.
class DropFiles : public testing_dir::TempDirTest {
 protected:
  // The drop path is set in lower case while the directory on disk is DROP. Tests that keep this
  // path still find their files, and the messages in FailureMessages still read DROP\\.
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directory("DROP");
    DoorSession.DropPath = "drop\\";
    platform::CaptureConsoleForTest(&console_);
  }

  // Writes under DROP/ with no line ends added, so content is exactly what the reader sees.
  static void Put(const std::string& name, const std::string& content) {
    testing_dir::WriteWholeFile("DROP/" + name, content);
  }

  std::string console_;
};

// A DOOR.SYS of 52 lines as a BBS writes it.
std::vector<std::string> DoorSysLines() {
  // The lines that feed kDoorSysFields are 1 (port), 2 (rate), 4 (node), 10 (name), 11 (location),
  // 12 (phone), 15 (security), 19 (minutes), 20 (graphics), 36 (alias) and 38 (error correction).
  return {"COM2:",         "19200",         "8",           "3",          "38400",         "Y",
          "Y",             "Y",             "Y",           "JOHN Q PUBLIC", "Springfield, IL", "217-555-1212",
          "217-555-3434",  "SECRET",        "110",         "12",         "03/06/94",      "3540",
          "59",            "GR",            "23",          "Y",          "1,2,3",         "1",
          "12/31/99",      "17",            "Z",           "0",          "0",             "0",
          "9999",          "01/01/60",      "C:\\BBS\\",   "C:\\BBS\\",  "Fred Sysop",    "Johnny",
          "00:05",         "Y",             "Y",           "Y",          "7",             "0",
          "03/06/94",      "10:00",         "10:10",       "32768",      "0",             "0",
          "0",             "Comment",       "0",           "10"};
}

std::string Joined(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

const Fields kDoorSysFields{2,  19200, 3, "JOHN Q PUBLIC", "Johnny", "Springfield, IL", "217-555-1212",
                            110, 59,   1, 1};

TEST_F(DropFiles, DoorSysWithEveryKindOfLineEnd) {
  // CR LF, LF alone and CR alone must all read the same fields.
  for (const std::string_view end : {"\r\n", "\n", "\r"}) {
    DoorSession = {};
    DoorSession.DropPath = "DROP\\";
    Put("DOOR.SYS", Joined(DoorSysLines(), end));
    door::ReadDoorSys();
    EXPECT_EQ(Taken(), kDoorSysFields) << "line end " << int(end.back());
  }
  // No line end after the last line, and a short 38-line file, read the same.
  std::vector<std::string> lines = DoorSysLines();
  lines.resize(38);
  std::string text = Joined(lines);
  text.resize(text.size() - 2);
  DoorSession = {};
  DoorSession.DropPath = "DROP\\";
  Put("DOOR.SYS", text);
  door::ReadDoorSys();
  EXPECT_EQ(Taken(), kDoorSysFields);
  EXPECT_EQ(console_, "");
}

TEST_F(DropFiles, DoorSysLocalPortFlagsAndLongLines) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = "COM0:";
  lines[1] = "not looked at";
  lines[9] = std::string(300, 'N');  // only 255 characters are kept, the rest of the line is skipped
  lines[19] = "gr";                  // the graphics flag is case-sensitive
  // Expects 0 because DoorSession still holds its value from SetUp, which this test never resets.
  lines[37] = "N";                   // leaves ErrorCorrected as it was
  Put("DOOR.SYS", Joined(lines));
  door::ReadDoorSys();
  Fields expected = kDoorSysFields;
  expected.comPort = 0;
  expected.baudRate = 0;
  expected.userName = std::string(255, 'N');
  expected.ansiOn = 0;
  expected.errorCorrected = 0;
  EXPECT_EQ(Taken(), expected);
}

TEST_F(DropFiles, NumbersKeepTheLowSixteenBitsOfTheirField) {
  std::vector<std::string> lines = DoorSysLines();
  lines[3] = "70000";    // node: 70000 - 65536
  lines[14] = "40000";   // security: 40000 - 65536
  lines[18] = "  61 minutes";  // blanks before, words after
  lines[1] = "115200 baud";  // the rate is 32 bits
  Put("DOOR.SYS", Joined(lines));
  door::ReadDoorSys();
  // Worked from the lines above: 70000 - 65536 = 4464, and 40000 read as a signed 16-bit value is
  // 40000 - 65536 = -25536. The rate keeps 115200 because it is 32 bits.
  EXPECT_EQ(DoorSession.NodeNumber, 4464);
  EXPECT_EQ(DoorSession.SecurityLevel, -25536);
  EXPECT_EQ(DoorSession.TimeLimit, 61);
  EXPECT_EQ(DoorSession.BaudRate, 115200);
}

TEST_F(DropFiles, TextFormats) {
  struct Case {
    const char* file;
    void (*reader)();
    std::string content;
    Fields expected;
  };
  // The alias falls back to the full name in DORINFO1.DEF, CALLINFO.BBS and SFDOORS.DAT, while
  // CHAIN.TXT and TRIBBS.SYS carry their own alias.
  const std::vector<Case> cases = {
      {"DORINFO1.DEF", door::ReadDorinfo,
       Lines({"QOR BBS", "FRED", "SYSOP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN", "SMITH", "Springfield, IL", "1",
              "50", "45"}),
       {1, 2400, 1, "JOHN SMITH", "JOHN SMITH", "Springfield, IL", "", 50, 45, 1, 0}},
      {"CALLINFO.BBS", door::ReadCallinfo,
       [] {
         std::vector<std::string> l(35, "x");
         l[0] = "JOHN SMITH", l[1] = "3", l[2] = "Springfield, IL", l[3] = "20", l[4] = "30", l[5] = "COLOR";
         l[16] = "217-555-1212", l[28] = "COM2", l[32] = "MNP/V42bis", l[34] = "4";
         return Joined(l);
       }(),
       {2, 9600, 4, "JOHN SMITH", "JOHN SMITH", "Springfield, IL", "217-555-1212", 20, 30, 1, 1}},
      {"SFDOORS.DAT", door::ReadSfdoors,
       [] {
         std::vector<std::string> l(24, "0");
         l[1] = "JOHN SMITH", l[4] = "14400", l[5] = "3", l[6] = "25", l[9] = "TRUE", l[10] = "80";
         l[20] = "TRUE", l[23] = "2";
         return Joined(l);
       }(),
       {3, 14400, 2, "JOHN SMITH", "JOHN SMITH", "", "", 80, 25, 1, 1}},
      {"CHAIN.TXT", door::ReadChainTxt,
       [] {
         std::vector<std::string> l(21, "0");
         l[1] = "JOHNNY", l[2] = "JOHN SMITH", l[10] = "30", l[13] = "1", l[15] = "3599", l[19] = "2400";
         l[20] = "1";
         return Joined(l);
       }(),
       {1, 2400, 1, "JOHN SMITH", "JOHNNY", "", "", 30, 59, 1, 0}},
      {"TRIBBS.SYS", door::ReadTribbsSys,
       [] {
         std::vector<std::string> l(19, "0");
         l[1] = "JOHN SMITH", l[3] = "10", l[5] = "Y", l[6] = "44", l[10] = "3", l[11] = "4", l[12] = "28800";
         l[15] = "Y", l[18] = "JOHNNY";
         return Joined(l);
       }(),
       {4, 28800, 3, "JOHN SMITH", "JOHNNY", "", "", 10, 44, 1, 1}},
  };
  for (const Case& c : cases) {
    DoorSession = {};
    DoorSession.DropPath = "DROP\\";
    Put(c.file, c.content);
    EXPECT_EQ(EndCode(c.reader), -1) << c.file << ": " << console_;
    EXPECT_EQ(Taken(), c.expected) << c.file;
  }
}

TEST_F(DropFiles, CallinfoRateCodes) {
  // Codes 5 and 6 give rate 0, and text that is not a number reads as code 0, which is 2400.
  const std::vector<std::pair<std::string, long>> codes = {
      {"0", 2400}, {"1", 300},  {"2", 1200}, {"3", 9600}, {"4", 19200},
      {"5", 0},    {"6", 0},    {"abc", 2400}, {"", 2400}};  // not a number counts as code 0
  for (const auto& [code, rate] : codes) {
    DoorSession = {};
    DoorSession.DropPath = "DROP\\";
    std::vector<std::string> l(35, "1");
    l[1] = code;
    Put("CALLINFO.BBS", Joined(l));
    door::ReadCallinfo();
    EXPECT_EQ(DoorSession.BaudRate, rate) << "code '" << code << "'";
  }
}

TEST_F(DropFiles, ChainTxtCutsTheSecondsToSixteenBitsBeforeDividing) {
  for (const auto& [seconds, minutes] : std::vector<std::pair<std::string, int>>{
           {"3599", 59}, {"59", 0}, {"40000", -425}, {"70000", 74}, {"-61", -1}}) {
    std::vector<std::string> l(21, "0");
    l[15] = seconds;
    Put("CHAIN.TXT", Joined(l));
    door::ReadChainTxt();
    EXPECT_EQ(DoorSession.TimeLimit, minutes) << seconds << " seconds";
  }
}

TEST_F(DropFiles, FailureMessages) {
  struct Case {
    void (*reader)();
    const char* file;       // as the BBS names it
    std::string badContent; // letters where the first number field is
    std::string notFound, reading;
  };
  // "COM1" fits DOOR.SYS's port line but the "x" lines do not; each format finds letters where its
  // first number is.
  const std::string bad = Lines({"COM1", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"});
  const std::vector<Case> cases = {
      {door::ReadDoorSys, "DOOR.SYS", bad, "■ ERROR: DROP\\DOOR.SYS not found!"_cp,
       "■ ERROR: Could not read from file: DROP\\DOOR.SYS"_cp},
      {door::ReadDorinfo, "DORINFO1.DEF", bad, "■ ERROR: DROP\\DORINFO1.DEF not found!"_cp,
       "■ ERROR reading from file: DROP\\DORINFO1.DEF"_cp},
      {door::ReadCallinfo, "CALLINFO.BBS", bad, "■ ERROR: DROP\\CALLINFO.BBS not found!"_cp,
       "■ ERROR reading from file: DROP\\CALLINFO.BBS!"_cp},
      {door::ReadSfdoors, "SFDOORS.DAT", bad, "■ ERROR: DROP\\SFDOORS.DAT not found!"_cp,
       "■ ERROR reading from file: DROP\\SFDOORS.DAT!"_cp},
      {door::ReadChainTxt, "CHAIN.TXT", bad, "■ ERROR: DROP\\CHAIN.TXT not found!"_cp,
       "■ ERROR reading from file: DROP\\CHAIN.TXT!"_cp},
      {door::ReadTribbsSys, "TRIBBS.SYS", bad, "■ ERROR: DROP\\TRIBBS.SYS not found!"_cp,
       "■ ERROR reading from file: DROP\\TRIBBS.SYS!"_cp},
  };
  for (const Case& c : cases) {
    fs::remove_all("DROP");
    fs::create_directory("DROP");
    // Missing; a directory in its place counts as missing too.
    for (bool asDirectory : {false, true}) {
      if (asDirectory) fs::create_directory(std::string("DROP/") + c.file);
      console_.clear();
      EXPECT_EQ(EndCode(c.reader), 0) << c.file;
      EXPECT_EQ(console_, "\a\a" + c.notFound + "\n");
    }
    fs::remove(std::string("DROP/") + c.file);
    // Letters in a number field, an empty file, and binary garbage all read badly.
    for (const std::string& content : {c.badContent, std::string(), std::string("\x01\xFF\x00\x1A zz\x80", 8)}) {
      Put(c.file, content);
      console_.clear();
      EXPECT_EQ(EndCode(c.reader), 0) << c.file;
      EXPECT_EQ(console_, "\a\a" + c.reading + "\n") << c.file;
    }
  }
}

TEST_F(DropFiles, AFileThatIsFoundButWillNotOpen) {
  // TRIBBS.SYS is looked for in lower case and opened in upper case; when the
  // two names are different entries, the open can fail after the file was found.
  Put("tribbs.sys", "");
  // The directory stands under the upper-case name that is opened, so the open fails after the
  // lower-case file was found. The message has two blanks after the colon.
  fs::create_directory("DROP/TRIBBS.SYS");
  EXPECT_EQ(EndCode(door::ReadTribbsSys), 0);
  EXPECT_EQ(console_, "\a\a" + std::string("■ ERROR opening file:  DROP\\TRIBBS.SYS!"_cp) + "\n");
}

// PCBOARD.SYS: one 128-byte record; USERS: 400-byte records.
std::string PcboardSys(std::string_view rate, int userRecord, char port = '2') {
  // The 128-byte record holds a 5-character rate at 18–22, the USERS record number at 23–24, the
  // name at 84–108, minutes at 109–110, the node at 111 and the port digit at 125. rate must be
  // exactly 5 characters.
  std::string r(128, ' ');
  r.replace(0, 2, "-1");
  r.replace(9, 2, "-1");  // error correction "-1" at 9-10
  r[11] = 'Y';
  r.replace(18, 5, rate);
  // Low byte first: record 2 is stored as 2, 0, and -32768 as 0x00, 0x80.
  r[23] = static_cast<char>(userRecord & 0xFF);
  r[24] = static_cast<char>((userRecord >> 8) & 0xFF);
  r.replace(84, 25, "JOHN SMITH               ");
  // Two bytes, low byte first: 45 minutes is stored as 45, 0.
  r[109] = 45;  // 45 minutes left
  r[110] = 0;
  r[111] = 7;   // node 7
  r[125] = port;
  return r;
}

// The 400-byte record holds the name at 0–24, the city at 25–48, the phone at 61–73 and the
// security byte at 107. The padding is computed by subtraction, so city must be at most 24
// characters and phone at most 13.
std::string UserRecord(std::string_view city, std::string_view phone, unsigned char security) {
  std::string r(400, '\0');
  r.replace(0, 25, "JOHN SMITH               ");
  r.replace(25, 24, std::string(city) + std::string(24 - city.size(), ' '));
  r.replace(61, 13, std::string(phone) + std::string(13 - phone.size(), ' '));
  r[107] = static_cast<char>(security);
  return r;
}

TEST_F(DropFiles, PcboardSysAndTheCallersUsersRecord) {
  Put("PCBOARD.SYS", PcboardSys("9600 ", 2));
  // Record 2 is the second 400 bytes, so security 200 and the second city are taken. The city's
  // leading blanks are trimmed.
  Put("USERS", UserRecord("ELSEWHERE", "000-000-0000", 10) + UserRecord("  Springfield, IL", "217-555-1212", 200));
  door::ReadPcboardSys();
  EXPECT_EQ(Taken(), (Fields{2, 9600, 7, "JOHN SMITH", "JOHN SMITH", "Springfield, IL", "217-555-1212", 200, 45, 1,
                             1}));

  // "Local" is a local session even though a port is named.
  Put("PCBOARD.SYS", PcboardSys("Local", 1));
  // Record 1 now supplies security 10 from the first USERS record.
  door::ReadPcboardSys();
  EXPECT_EQ(DoorSession.BaudRate, 0);
  EXPECT_EQ(DoorSession.ComPort, 2);
  EXPECT_EQ(DoorSession.SecurityLevel, 10);
}

TEST_F(DropFiles, PcboardFailures) {
  const std::string users = UserRecord("X", "1", 1) + UserRecord("Y", "2", 2);
  const std::string notFoundSys = "■ ERROR: DROP\\PCBOARD.SYS not found!"_cp;
  const std::string notFoundUsers = "■ ERROR: DROP\\USERS not found!"_cp;
  const std::string readingSys = "■ ERROR reading from file: DROP\\PCBOARD.SYS!"_cp;
  const std::string readingUsers = "■ ERROR reading from file: DROP\\USERS!"_cp;
  struct Case {
    const char* what;
    std::string pcboard;  // empty: no such file
    std::string users;    // empty: no such file
    std::string message;
  };
  // Record 3 lies past the two records, 799 bytes leave the second record one byte short, and
  // records 0 and below are refused like a failed read.
  const std::vector<Case> cases = {
      {"no PCBOARD.SYS", "", users, notFoundSys},
      {"no USERS", PcboardSys("2400 ", 1), "", notFoundUsers},
      {"PCBOARD.SYS of 127 bytes", PcboardSys("2400 ", 1).substr(0, 127), users, readingSys},
      {"record beyond USERS", PcboardSys("2400 ", 3), users, readingUsers},
      {"last record cut short", PcboardSys("2400 ", 2), users.substr(0, 799), readingUsers},
      {"record number 0", PcboardSys("2400 ", 0), users, readingUsers},
      {"record number -1", PcboardSys("2400 ", -1), users, readingUsers},
      {"record number -32768", PcboardSys("2400 ", -32768), users, readingUsers},
  };
  for (const Case& c : cases) {
    fs::remove_all("DROP");
    fs::create_directory("DROP");
    if (!c.pcboard.empty()) Put("PCBOARD.SYS", c.pcboard);
    if (!c.users.empty()) Put("USERS", c.users);
    DoorSession = {};
    DoorSession.DropPath = "DROP\\";
    console_.clear();
    EXPECT_EQ(EndCode(door::ReadPcboardSys), 0) << c.what;
    EXPECT_EQ(console_, "\a\a" + c.message + "\n") << c.what;
    EXPECT_EQ(DoorSession.UserName, "") << c.what << ": fields are taken only when both files were read";
  }
}

TEST_F(DropFiles, PcboardUsersThatIsADirectoryUnderItsOpenName) {
  Put("PCBOARD.SYS", PcboardSys("2400 ", 1));
  Put("USERS", UserRecord("X", "1", 1));
  // The directory uses the lower-case name under which USERS is opened, so the open fails after
  // USERS was found.
  fs::create_directory("DROP/users");
  EXPECT_EQ(EndCode(door::ReadPcboardSys), 0);
  EXPECT_EQ(console_, "\a\a" + std::string("■ ERROR opening file:  DROP\\USERS!"_cp) + "\n");
}

TEST(DropFileHelpers, TrimBlanksAndDropFileExists) {
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"  JOHN SMITH  ", "JOHN SMITH"}, {"   ", ""}, {"", ""}, {"\tA ", "\tA"}, {"A", "A"}}) {
    std::string text = in;
    door::TrimBlanks(text);
    EXPECT_EQ(text, out) << "'" << in << "'";
  }
  EXPECT_FALSE(door::DropFileExists(""));
  EXPECT_FALSE(door::DropFileExists("/nonexistent/door.sys"));
  // A directory is not a drop file, so "/" gives false.
  EXPECT_FALSE(door::DropFileExists("/"));
}

}  // namespace
