// Shared set-up of the session tests: a fresh game directory as the current
// directory, a caller logged on locally, and answers typed one at a time
// when the program waits for a key (after a prompt has thrown away the keys
// typed ahead, as a caller's key would arrive).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "door/setup/door_session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace session_test {

struct AnswerScript {
  std::deque<std::string> answers;
  int prompts = 0;                   // times a prompt started waiting
  std::function<void()> onPrompt;    // looks at the screen before the answer comes
};

inline AnswerScript& Script() {
  static AnswerScript script;
  return script;
}

// Runs at every wait of the program, before the typist types its next answer.
inline void ObservePrompt() {
  AnswerScript& s = Script();
  ++s.prompts;
  if (s.onPrompt) s.onPrompt();
}

// Each wait of the program gets the next answer of the list, typed then.
inline void Answer(std::vector<std::string> answers) {
  for (const std::string& a : answers) platform::TypeAtWait(a);
  platform::SetTypistObserver(ObservePrompt);
}

// What a local logon leaves in DoorSession.
inline void LocalLogon() {
  door::DoorSessionRecord& d = door::DoorSession;
  d.UserName = "JOHN SMITH";
  d.FirstName = "JOHN";
  d.BaudRate = 0;
  d.AnsiOn = 1;
  d.TimeLimit = 60;
  d.NodeNumber = 1;
  d.BbsName = "The Test BBS";
  d.SysopName = "Sam Sysop";
  const platform::TimeOfDay now = platform::Now();
  d.StartTime = {static_cast<std::uint16_t>(now.hour), static_cast<std::uint16_t>(now.minute),
                 static_cast<std::uint16_t>(now.second)};
}

inline std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// The text of a row from a column, `count` characters.
inline std::string Cells(int row, int col, int count) { return platform::RowText(row).substr(col - 1, count); }

class GameDir : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("QORKENO_TEST_TMP");
    const std::filesystem::path root = base != nullptr ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "session-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    Script() = AnswerScript{};
    platform::CaptureConsoleForTest(&console_);  // reports to standard error are kept here
    platform::SetWindow(1, 1, 80, 23);
    LocalLogon();
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_, home_;
  std::string console_;
};

}  // namespace session_test
