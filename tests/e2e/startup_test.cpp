// Start-up as the BBS sees it: the binary's console messages on standard
// error, and the exit code that hands the line back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

struct StartupCase {
  const char* name;
  std::vector<std::string> args;
  std::function<void(const GameDir&)> prepare;
  std::string message;  // UTF-8, after the two BELs
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class StartupFailure : public testing::TestWithParam<StartupCase> {};

// Each start-up failure writes two BELs and its message on standard error,
// nothing of it on the sysop's screen, and ends with exit code 0.
TEST_P(StartupFailure, WritesMessageOnStandardErrorAndExitsZero) {
  const StartupCase& c = GetParam();
  GameDir dir;
  if (c.prepare) c.prepare(dir);
  RunOptions options = InGameDir(dir, c.args);
  options.stderrToPipe = true;
  Door door(options);
  ExpectEnd(door, 0);
  if (HasFatalFailure()) return;
  const std::string expected = "\a\a" + c.message;
  ASSERT_EQ(door.stderrText().substr(0, expected.size()), expected) << door.stderrText();
  std::string rest = door.stderrText().substr(expected.size());
  EXPECT_TRUE(rest == "\n" || rest == "\r\n") << "after the message: [" << rest << "]";
  EXPECT_EQ(door.output().find("ERROR"), std::string::npos) << "message reached the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Door, StartupFailure,
    testing::Values(
        StartupCase{"NoArguments", {}, nullptr, "■ ERROR: Config file name not specified on command line!"},
        StartupCase{"MissingConfigFile", {"NOSUCH.CFG"}, nullptr, "■ ERROR: Unable to open file 'NOSUCH.CFG'!"},
        StartupCase{"InvalidBbsType",
                    {"QORKENO.CFG"},
                    [](const GameDir& dir) {
                      dir.Write("QORKENO.CFG", "maximus\r\n.\\\r\nQOR Demo BBS\r\nDemo Sysop\r\n0\r\n");
                    },
                    "■ Error in configuration--invalid BBS type 'MAXIMUS'!"},
        StartupCase{"MissingDoorSys",
                    {"QORKENO.CFG"},
                    [](const GameDir& dir) { std::remove(dir.File("DOOR.SYS").c_str()); },
                    "■ ERROR: .\\DOOR.SYS not found!"},
        // A Linux path is named as written: letter case kept, joined with "/".
        StartupCase{"MissingDoor32SysInALinuxDirectory",
                    {"QORKENO.CFG"},
                    [](const GameDir& dir) {
                      dir.Write("QORKENO.CFG", "DOOR32\r\n/srv/Bbs/node1/\r\nQOR Demo BBS\r\nDemo Sysop\r\n0\r\n");
                    },
                    "■ ERROR: /srv/Bbs/node1/DOOR32.SYS not found!"},
        StartupCase{"IrqOutOfRange", {"QORKENO.CFG", "16"}, nullptr, "■ ERROR: Invalid Nonstandard IRQ!"}),
    [](const testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
