// Bad input around a game: a broken configuration line, a log file that
// cannot be written or a disk that fills while it is written, and a help
// file of very long lines and binary bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

// Replaces line `number` (from 1) of the demo configuration.
void ReplaceConfigLine(const GameDir& dir, int number, const std::string& text) {
  const std::string config = dir.Read("QORKENO.CFG");
  std::string out;
  std::size_t at = 0;
  for (int line = 1; at < config.size(); ++line) {
    std::size_t end = config.find("\r\n", at);
    if (end == std::string::npos) end = config.size();
    out += (line == number ? text : config.substr(at, end - at)) + "\r\n";
    at = end + 2;
  }
  dir.Write("QORKENO.CFG", out);
}

struct ConfigCase {
  const char* name;
  int line;
  const char* text;
  const char* message;
};

void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class BrokenConfigLine : public testing::TestWithParam<ConfigCase> {};

// The ERROR box with the line's message, "Returning you to" the BBS, exit
// code 2, and the lock file gone.
TEST_P(BrokenConfigLine, ShowsItsErrorBoxAndExitsTwo) {
  const ConfigCase& c = GetParam();
  GameDir dir;
  ReplaceConfigLine(dir, c.line, c.text);
  Door door(LocalSession(dir));
  LogOn(door);
  ASSERT_TRUE(door.WaitForText("ERROR!!!", 9)) << door.screen().Text();
  EXPECT_TRUE(door.WaitForText(c.message, 11)) << door.screen().Text();
  EXPECT_TRUE(door.WaitForText("PLEASE INFORM THE SYSOP OF THIS ERROR", 13));
  EXPECT_EQ(door.At(13, 11).fg, 14);
  EXPECT_EQ(door.At(13, 11).bg, 4);
  EXPECT_TRUE(door.WaitForText("Returning you to QOR Demo BBS", 16)) << door.screen().Text();
  ExpectEnd(door, 2);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
  EXPECT_FALSE(dir.Exists("QORKENO.1"));  // nothing is logged for it
}

INSTANTIATE_TEST_SUITE_P(
    Game, BrokenConfigLine,
    testing::Values(ConfigCase{"BulletinDirectoryMissing", 6, "C:\\NOWHERE\\BULLETIN.ASC",
                               "Config File Error! - ASCII Bulletin Name"},
                    ConfigCase{"NoExtraDays", 9, "none", "Config File Error! - Total Extra Days"},
                    ConfigCase{"NoDonatedBy", 12, "", "Config File Error! - Donated By"}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

struct LogCase {
  const char* name;
  void (*prepare)(const GameDir&);
  int code;
  const char* report;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class UnwritableLog : public testing::TestWithParam<LogCase> {};

// The log's first line is written after the title screen; its failure ends the
// run through the run-time error path: the report on the sysop's screen, the
// error number as exit code, the lock file removed.
TEST_P(UnwritableLog, EndsTheRunWithTheErrorReport) {
  const LogCase& c = GetParam();
  GameDir dir;
  c.prepare(dir);
  Door door(LocalSession(dir));
  LogOn(door);
  ASSERT_TRUE(door.WaitForText("Press a key to continue", 23)) << door.screen().Text();
  door.Send(" ");
  ExpectEnd(door, c.code);
  const std::string number = std::to_string(c.code);
  const std::string first =
      "Program terminated with error number " + std::string(3 - number.size(), ' ') + number + ".";
  EXPECT_TRUE(door.screen().Contains(first, 1)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains(c.report, 2)) << door.screen().Text();
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

INSTANTIATE_TEST_SUITE_P(
    Game, UnwritableLog,
    testing::Values(LogCase{"LogIsADirectory", [](const GameDir& dir) { mkdir(dir.File("QORKENO.1").c_str(), 0755); },
                            5, "DOS ERROR: File access denied."},
                    LogCase{"DiskFull",
                            [](const GameDir& dir) {
                              ASSERT_EQ(symlink("/dev/full", dir.File("QORKENO.1").c_str()), 0);
                            },
                            101, "I/O ERROR: Disk write error."}),
    [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// A help file of lines far longer than a text line holds and of every byte
// value: the pager shows it to the end and the session goes on.
TEST(HelpFile, VeryLongLinesAndBinaryBytes) {
  GameDir dir;
  std::string help;
  for (int line = 0; line < 3; ++line) {
    for (int i = 0; i < 1000; ++i) help += static_cast<char>('A' + (i + line) % 26);
    help += "\r\n";
  }
  for (int round = 0; round < 16; ++round)
    for (int b = 0; b < 256; ++b) help += static_cast<char>(b);
  help += "\r\nEND OF THE HELP FILE\r\n";
  dir.Write("QORKENO.HLP", help);

  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  door.Send("i");
  ASSERT_TRUE(door.WaitForText("]onstop")) << door.screen().Text();
  door.Send("n");
  ASSERT_TRUE(door.WaitForText("Press a key to continue...")) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("END OF THE HELP FILE")) << door.screen().Text();
  door.Send("x");
  ASSERT_TRUE(door.WaitForText("Please Choose P, H, I, or Q", 18)) << door.screen().Text();
  QuitFromMenu(door);
  if (HasFatalFailure()) return;
  ExpectEnd(door, 0);
}

}  // namespace
}  // namespace e2e
