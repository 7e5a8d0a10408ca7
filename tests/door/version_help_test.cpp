// `qorkeno --version` and `qorkeno --help` answer on standard output and end
// with exit code 0 before door start-up touches anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/io/door_session.h"
#include "door/setup/startup.h"
#include "platform/console.h"
#include "platform/program.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class VersionHelp : public testing_dir::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    platform::CaptureConsoleForTest(&console_);
  }
  void TearDown() override {
    platform::SetCommandLine(0, nullptr);
    TempDirTest::TearDown();
  }

  // Runs door start-up with these parameters; returns what it wrote on
  // standard output, and its exit code in *code (-1 when it returned).
  std::string Start(std::vector<std::string> params, int* code) {
    args_ = {"qorkeno"};
    args_.insert(args_.end(), params.begin(), params.end());
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    platform::SetCommandLine(static_cast<int>(args_.size()), argv_.data());
    testing::internal::CaptureStdout();
    *code = -1;
    try {
      door::DoorStartup();
    } catch (const platform::ProgramEnd& end) {
      *code = end.code;
    }
    return testing::internal::GetCapturedStdout();
  }

  std::string console_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

TEST_F(VersionHelp, AnswerOnStandardOutputAndTouchNothing) {
  int code = 0;
  EXPECT_EQ(Start({"--version"}, &code), "QOR Keno 1.0 (build " QORKENO_VERSION ")\n");
  EXPECT_EQ(code, 0);

  const std::string help = Start({"--help"}, &code);
  EXPECT_EQ(code, 0);
  for (const char* part : {"Usage: qorkeno CONFIG [/L | IRQ]\n", "/L ", "IRQ ", "QORKENO_COMn=DEVICE",
                           "QORKENO_COMn=stdio", "QORKENO_COMn=fd:N", "QORKENO_TELNET=off", "QORKENO_CHARSET=utf8", "qorkeno(6)"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
  for (const char c : help) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << "not plain ASCII: " << int(c);

  // Also with more parameters after it; nothing was created or read, nothing
  // went to the console, and start-up did not get as far as the clock.
  EXPECT_NE(Start({"--help", "/L"}, &code).find("Usage:"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_)) << "a file appeared in the game directory";
  EXPECT_EQ(console_, "");
  EXPECT_EQ(door::DoorSession.StartTime.hour + door::DoorSession.StartTime.minute, 0);
}

TEST_F(VersionHelp, OnlyAsTheFirstParameter) {
  // A configuration file named first: --help second is the IRQ parameter as
  // before, and start-up goes on to read the configuration.
  int code = 0;
  EXPECT_EQ(Start({"KENO.CFG", "--help"}, &code), "");
  EXPECT_EQ(code, 0);
  EXPECT_NE(console_.find("Unable to open file 'KENO.CFG'"), std::string::npos) << console_;
}

}  // namespace
