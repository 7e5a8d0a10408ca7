// A remote start whose caller's line cannot be opened: the BBS's log gets a
// plain message on standard error, and the line goes back with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

// One setting for QORKENO_COM1 that cannot serve as the caller's line, with the exact message
// expected for it; both are functions of the game directory because two cases name paths inside
// its temporary copy.
struct LineCase {
  const char* name;
  std::function<std::string(const GameDir&)> setting;  // QORKENO_COM1
  std::function<std::string(const GameDir&)> message;  // UTF-8, after the two BELs
};

// Makes gtest show a case by its name in failure output instead of a dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class UnusableLine : public testing::TestWithParam<LineCase> {};

TEST_P(UnusableLine, SaysWhyOnStandardErrorAndExitsZero) {
  const LineCase& c = GetParam();
  GameDir dir;
  // Gives the NotATerminal case an ordinary file to point at; no-such-line is never written, so
  // NoSuchDevice finds nothing.
  dir.Write("notes.txt", "not a line\n");
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.env = {{"QORKENO_COM1", c.setting(dir)}};
  // Standard error goes to a pipe so the message can be compared apart from the screen.
  options.stderrToPipe = true;
  Door door(options);
  ExpectEnd(door, 0);
  // All of standard error must match: two BELs, the message, one newline, nothing more.
  EXPECT_EQ(door.stderrText(), "\a\a" + c.message(dir) + "\n");
  EXPECT_EQ(door.output().find("ERROR"), std::string::npos) << "message reached the screen";
  // No lock file is left behind after the failed start.
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

// The last argument names each instance after its case, as in UnusableLine/NotATerminal.
INSTANTIATE_TEST_SUITE_P(
    Door, UnusableLine,
    testing::Values(
        LineCase{"NoSuchDevice", [](const GameDir& d) { return d.File("no-such-line"); },
                 [](const GameDir& d) {
                   return "■ ERROR: Unable to open COM1 on " + d.File("no-such-line") + ": no such file or directory!";
                 }},
        LineCase{"NotATerminal", [](const GameDir& d) { return d.File("notes.txt"); },
                 [](const GameDir& d) {
                   return "■ ERROR: Unable to open COM1 on " + d.File("notes.txt") + ": not a terminal device!";
                 }},
        LineCase{"DescriptorNotOpen", [](const GameDir&) { return std::string("fd:977"); },
                 [](const GameDir&) {
                   return std::string("■ ERROR: Unable to open COM1 on fd:977: descriptor 977 is not open!");
                 }}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
