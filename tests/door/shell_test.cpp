// The sysop's shell (Alt+D) on a real terminal: a child process takes a
// pseudo-terminal as the sysop's terminal, a caller sits on the scripted line,
// and COMSPEC names a small script that records what it found. The child
// writes what it saw into files; the checks run here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "door/io/keys.h"
#include "door/io/shell.h"
#include "door/io/statusline.h"
#include "door/io/chat.h"
#include "door/io/snapshot.h"
#include "door/io/sysop.h"
#include "platform/clock.h"
#include "platform/command.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "platform/terminal.h"
#include "platform/testing.h"
#include "remote_session.h"
#include "testing/temp_dir.h"
#include "testing/terminal_child.h"

namespace {

namespace fs = std::filesystem;

using testing_dir::ReadWholeFile;
using testing_dir::WriteWholeFile;

constexpr int kDeadlineMs = 20000;
constexpr int kLeakedFd = 37;  // a descriptor the door holds without close-on-exec

// The directory of one test: the game directory the door runs in (game/),
// what the script and the child record, and the script itself.
struct Scratch {
  fs::path root;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "shell-XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directory(root / "game");
  }
  ~Scratch() { fs::remove_all(root); }
  fs::path operator/(const std::string& name) const { return root / name; }

  // A shell script at `name` that records its directory, whether its input
  // is a terminal and the terminal's mode, whether it holds the door's
  // descriptor, then does `extra` (e.g. changes its own directory) and leaves
  // a marker.
  std::string Script(const std::string& name, const std::string& extra = "") const {
    const fs::path path = root / name;
    const std::string out = root.string();
    WriteWholeFile(path, "#!/bin/sh\n"
                    "pwd > '" + out + "/script-cwd'\n"
                    "[ -t 0 ] && echo terminal > '" + out + "/script-tty'\n"
                    "stty -a > '" + out + "/script-stty' 2>&1\n"
                    "[ -e /proc/$$/fd/" + std::to_string(kLeakedFd) + " ] && echo leaked > '" + out + "/script-fd'\n" +
                    extra + "\n"
                    "echo ran > '" + out + "/ran'\n");
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }
};

// Runs `body` in a child whose standard input and output are the slave side
// of a pseudo-terminal (its controlling terminal), taken as the sysop's
// terminal. The test plays the sysop on the master side.
struct TerminalChild {
  int master = -1;
  pid_t pid = -1;
  std::string output;
  int status = -1;

  using Settings = std::vector<std::pair<const char*, std::string>>;  // "" unsets

  TerminalChild(const fs::path& game, void (*body)(), const Settings& env) {
    int slave = -1;
    pid = testing_terminal::ForkOnTerminal(master, slave);
    if (pid == 0) {
      close(slave);
      const int fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC, like an inherited line
      dup2(fd, kLeakedFd);
      close(fd);
      platform::ResetForTest();  // the door as it starts, whatever this process did before
      if (chdir(game.c_str()) != 0) _exit(91);
      for (const auto& [name, value] : env) value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
      platform::UseSystemClock();  // waits block on the real terminal
      platform::KeepHeadlessForTests(false);
      platform::OpenSysopTerminal(true);
      if (!platform::HasSysopTerminal()) _exit(90);
      try {
        body();
      } catch (const platform::ProgramEnd& end) {
        _exit(100 + end.code);
      }
      platform::CloseSysopTerminal();
      _exit(0);
    }
    if (slave >= 0) close(slave);
  }
  ~TerminalChild() {
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (master >= 0) close(master);
  }

  void Type(std::string_view keys) {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads what the child writes until `text` has come `times` times.
  bool ReadUntil(std::string_view text, int times = 1) {
    const auto deadline = platform::MonotonicMs() + kDeadlineMs;
    for (;;) {
      int seen = 0;
      for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++seen;
      if (seen >= times) return true;
      const auto left = deadline - platform::MonotonicMs();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
  }

  // Waits for the child's end, reading what it writes; its exit code, or -1.
  int Finish() {
    const auto deadline = platform::MonotonicMs() + kDeadlineMs;
    while (platform::MonotonicMs() < deadline) {
      ReadSome(50);
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

 private:
  bool ReadSome(int ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;  // the child is gone
    output.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
};

// What the child records for the checks.
fs::path gRecord;

// The door in a remote session with the painted screen; the sysop's next key
// is read, and what the caller got, the local screen and the directory are
// recorded.
void ReadKeyAndRecord() {
  remote_test::StartRemoteSession(1);
  door::io::DrawStatusLine(true);
  remote_test::PaintCallerScreen();
  const std::string key(1, static_cast<char>(door::io::ReadKey().ch));
  const remote_test::Picture after = remote_test::TakePicture();
  WriteWholeFile(gRecord / "key", key);
  WriteWholeFile(gRecord / "line", platform::TakeLineOutput());
  WriteWholeFile(gRecord / "screen",
                 std::string(reinterpret_cast<const char*>(after.cells.cells), sizeof after.cells.cells));
  WriteWholeFile(gRecord / "cursor", std::to_string(after.col) + "," + std::to_string(after.row) + "," +
                                    std::to_string(after.attr));
  WriteWholeFile(gRecord / "cwd-after", platform::CurrentDirectory());
}

// The start of what the caller gets: the notice in yellow after an empty line.
constexpr std::string_view kNotice =
    "\x1b[0;1;33;40m"
    "\x1b[0;37;40m\r\n\x1b[0;1;33;40m"
    "Your sysop has dropped to DOS....."
    "\x1b[0;37;40m\r\n\x1b[0;1;33;40m";

// Alt+D typed on the sysop's terminal runs the interpreter there, in the
// terminal's normal mode, in the door's directory and without the door's
// descriptors; afterwards the door is back in its directory (whatever the
// interpreter did), and both screens show what they showed before.
TEST(Shell, AltDRunsTheInterpreterOnTheSysopsTerminal) {
  struct Case {
    const char* what;
    bool viaShell;  // COMSPEC names nothing that runs; SHELL names the script
  };
  for (const Case& c : {Case{"COMSPEC", false}, Case{"SHELL after a COMSPEC that does not run", true}}) {
    SCOPED_TRACE(c.what);
    Scratch s;
    gRecord = s.root;
    const std::string script = s.Script("shell.sh", "cd /");
    const TerminalChild::Settings env = c.viaShell ? TerminalChild::Settings{{"COMSPEC", "/nonexistent/COMMAND.COM"}, {"SHELL", script}}
                                                   : TerminalChild::Settings{{"COMSPEC", script}, {"SHELL", ""}};
    TerminalChild child(s / "game", ReadKeyAndRecord, env);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(child.ReadUntil("Time Left")) << "the door's first picture";
    child.Type("\x1b" "d");
    ASSERT_TRUE(child.ReadUntil("Type EXIT to return to the door.....")) << testing::PrintToString(child.output);
    ASSERT_TRUE(child.ReadUntil("\x1b[?7l", 2)) << "the terminal was not taken back";  // taken at start, and again
    child.Type("k");
    ASSERT_EQ(child.Finish(), 0) << testing::PrintToString(child.output);

    const std::string game = fs::canonical(s / "game").string();
    EXPECT_EQ(ReadWholeFile(s / "ran"), "ran\n");
    EXPECT_EQ(ReadWholeFile(s / "script-cwd"), game + "\n");
    EXPECT_EQ(ReadWholeFile(s / "script-tty"), "terminal\n");
    const std::string mode = ReadWholeFile(s / "script-stty");
    EXPECT_NE(mode.find(" icanon"), std::string::npos) << mode;
    EXPECT_NE(mode.find(" echo "), std::string::npos) << mode;
    EXPECT_FALSE(fs::exists(s / "script-fd")) << "the door's descriptor reached the interpreter";
    EXPECT_EQ(ReadWholeFile(s / "cwd-after"), game);
    EXPECT_EQ(ReadWholeFile(s / "key"), "k");

    // What the caller saw: the notice, then the picture as it was.
    platform::ResetForTest();
    remote_test::StartRemoteSession(1);
    const remote_test::Picture before = remote_test::PaintCallerScreen();
    const std::string line = ReadWholeFile(s / "line");
    EXPECT_TRUE(line.starts_with(kNotice)) << testing::PrintToString(line.substr(0, 120));
    remote_test::ReplayOnto(before, line);
    EXPECT_EQ(remote_test::RepaintDifference(before.cells), "") << "on the caller's screen";
    EXPECT_EQ(platform::WindowX(), before.col);
    EXPECT_EQ(platform::WindowY(), before.row);
    EXPECT_EQ(platform::Screen.attr, before.attr);

    // The sysop's screen alike.
    door::io::ScreenSnapshot local;
    const std::string cells = ReadWholeFile(s / "screen");
    ASSERT_EQ(cells.size(), sizeof local.cells);
    std::memcpy(local.cells, cells.data(), cells.size());
    door::io::RestoreLocalScreen(local);
    EXPECT_EQ(remote_test::RepaintDifference(before.cells), "") << "on the local screen";
    EXPECT_EQ(ReadWholeFile(s / "cursor"), "40,7," + std::to_string(before.attr));
  }
}

// The door's directory gone when the sysop comes back: a run-time error.
TEST(Shell, DirectoryGoneIsARunTimeError) {
  Scratch s;
  gRecord = s.root;
  const std::string script = s.Script("shell.sh", "cd / && rmdir '" + (s / "game").string() + "'");
  TerminalChild child(s / "game", ReadKeyAndRecord, {{"COMSPEC", script}});
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(child.ReadUntil("Time Left")) << "the door's first picture";
  child.Type("\x1b" "d");
  EXPECT_EQ(child.Finish(), 100 + platform::dos::PathNotFound) << testing::PrintToString(child.output);
  EXPECT_EQ(ReadWholeFile(s / "ran"), "ran\n");
}

// Nothing the caller sends is a sysop command: the sequences a terminal sends
// for F10, F6 and Home are no key at all, ESC and a letter (Alt+D) and the
// BIOS forms of F10, Alt+D and F6 come from ReadKey as the bytes they are. A
// chat opened by them would never end (the test's deadline), a shell would
// leave its marker.
void ReadCallerBytes() {
  remote_test::StartRemoteSession(1);
  const std::string sent = ReadWholeFile(gRecord / "sent");
  platform::PushLineInput(sent + "z");
  std::string got;
  for (char key = 0; (key = static_cast<char>(door::io::ReadKey().ch)) != 'z';) got += key;
  WriteWholeFile(gRecord / "got", got);
  WriteWholeFile(gRecord / "state", std::to_string(door::io::InChat()) + "," + std::to_string(door::DoorSession.TimeLimit) +
                                   "," + std::to_string(door::DoorSession.StatusHelp));
}

TEST(Shell, CallerBytesNeverReachTheShellOrTheChat) {
  Scratch s;
  gRecord = s.root;
  using namespace std::string_view_literals;
  const std::string sent(
      "\x1b[21~" "\x1b" "d" "\x1b" "D" "\x1b[17~" "\x1b[H" "\0\x44" "\0\x20" "\0\x40"sv);
  WriteWholeFile(s / "sent", sent);
  TerminalChild child(s / "game", ReadCallerBytes, {{"COMSPEC", s.Script("shell.sh")}, {"SHELL", s.Script("shell.sh")}});
  ASSERT_GT(child.pid, 0);
  ASSERT_EQ(child.Finish(), 0) << testing::PrintToString(child.output);
  EXPECT_EQ(ReadWholeFile(s / "got"), "\x1b" "d" "\x1b" "D" "\0\x44" "\0\x20" "\0\x40"sv);
  EXPECT_EQ(ReadWholeFile(s / "state"), "0,60,0");
  EXPECT_FALSE(fs::exists(s / "ran"));
}

// Without a sysop terminal there is nowhere to run a shell: Alt+D does nothing.
TEST(Shell, HeadlessDoesNothing) {
  Scratch s;
  setenv("COMSPEC", s.Script("shell.sh").c_str(), 1);
  remote_test::StartRemoteSession(1);
  const remote_test::Picture before = remote_test::PaintCallerScreen();
  platform::PushKeys(platform::ExtendedKey(platform::scan::AltD));
  EXPECT_EQ(door::io::ReadLocalKey().ch, 0);
  unsetenv("COMSPEC");
  EXPECT_FALSE(fs::exists(s / "ran"));
  EXPECT_EQ(platform::TakeLineOutput(), "");
  EXPECT_EQ(remote_test::TakePicture().cells, before.cells);
}

}  // namespace
