// Installed like any Linux program: `cmake --install` of this build into a
// scratch prefix, then the installed binary answers --version and --help and
// runs the demo game made from the installed examples.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDate = "1994-03-07 09:05:09";
const std::string kVersionLine = "QOR Keno 1.0 (build " QORKENO_VERSION ")";

// A temporary directory of its own, removed at the end of the test.
struct Scratch {
  explicit Scratch(const char* prefix) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty() && !getenv("QORKENO_E2E_KEEP")) fs::remove_all(path, ignored);
  }
  std::string path;
};

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The build directory is where the built binary lives.
std::string BuildDir() { return fs::path(BinaryPath()).parent_path().string(); }

TEST(Install, IntoAScratchPrefixAndRunTheDemoGame) {
  Scratch prefix("qorkeno-prefix");
  ASSERT_FALSE(prefix.path.empty());
  int status = -1;
  const std::string log = RunCommand({"cmake", "--install", BuildDir(), "--prefix", prefix.path}, &status);
  ASSERT_EQ(status, 0) << log;

  const fs::path root = prefix.path;
  const fs::path binary = root / "bin/qorkeno";
  const fs::path examples = root / "share/doc/qorkeno/examples";
  ASSERT_TRUE(fs::exists(binary)) << log;
  EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(FileBytes(root / "share/man/man6/qorkeno.6"), FileBytes(fs::path(SourceDir()) / "docs/qorkeno.6"));
  for (const char* name : {"QORKENO.CFG", "QORKENO.HLP", "DOOR.SYS"})
    EXPECT_EQ(FileBytes(examples / name), FileBytes(fs::path(SourceDir()) / "demo" / name)) << name;
  EXPECT_FALSE(fs::exists(examples / ".gitattributes")) << "the checkout's own files are not examples";

  EXPECT_EQ(RunCommand({binary.string(), "--version"}, &status), kVersionLine + "\n");
  EXPECT_EQ(status, 0);
  const std::string help = RunCommand({binary.string(), "--help"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(help.rfind("Usage: qorkeno CONFIG [/L | IRQ]\n", 0), 0u) << help;

  // The demo game: a copy of the installed examples as the game directory, a
  // local session on an 80 x 25 terminal, the title screen, then F9.
  Scratch game("qorkeno-installed-game");
  for (const auto& entry : fs::directory_iterator(examples))
    fs::copy_file(entry.path(), fs::path(game.path) / entry.path().filename());
  RunOptions options;
  options.program = binary.string();
  options.args = {"QORKENO.CFG", "/L"};
  options.directory = game.path;
  options.fakeDate = kDate;
  Door door(options);
  ASSERT_TRUE(door.WaitForText("Please enter your name:")) << door.screen().Text();
  door.Send("Jane Doe\r");
  ASSERT_TRUE(door.WaitForText("Press a key to continue", 23)) << door.screen().Text();
  EXPECT_TRUE(door.screen().Contains("QOR Keno v1.0"));
  EXPECT_TRUE(door.screen().Contains("Donated to QOR Demo BBS by its sysop"));
  EXPECT_TRUE(fs::exists(fs::path(game.path) / "QORKENO.USE"));
  door.Send(kF9);
  ExpectEnd(door, 0);
  EXPECT_FALSE(fs::exists(fs::path(game.path) / "QORKENO.USE")) << "the lock outlived the session";
}

// On the sysop's terminal, --version and --help write their text and nothing
// else: no screen is drawn, no terminal mode is changed, no file is made.
TEST(VersionAndHelp, OnATerminalInAnEmptyDirectory) {
  for (const char* option : {"--version", "--help"}) {
    Scratch empty("qorkeno-empty");
    RunOptions options;
    options.args = {option};
    options.directory = empty.path;
    Door door(options);
    ExpectEnd(door, 0);
    EXPECT_EQ(door.output().find('\x1b'), std::string::npos) << option << ": " << door.output();
    if (std::string(option) == "--version") EXPECT_EQ(door.output(), kVersionLine + "\r\n");
    else EXPECT_EQ(door.output().rfind("Usage: qorkeno CONFIG [/L | IRQ]\r\n", 0), 0u) << door.output();
    EXPECT_TRUE(fs::is_empty(empty.path)) << option;
  }
}

}  // namespace
}  // namespace e2e
