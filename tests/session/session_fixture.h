// Shared set-up of the session tests: a fresh game directory as the current
// directory, a caller logged on locally, and answers typed one at a time
// when the program waits for a key (after a prompt has thrown away the keys
// typed ahead, as a caller's key would arrive).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "door/io/door_session.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "testing/door_start.h"
#include "testing/temp_dir.h"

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
  testing_door::StartDoorNow();
}

using testing_dir::ReadWholeFile;
using testing_dir::WriteWholeFile;

// The text of a row from a column, `count` characters.
inline std::string Cells(int row, int col, int count) { return platform::RowText(row).substr(col - 1, count); }

class GameDir : public testing_dir::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Script() = AnswerScript{};
    platform::CaptureConsoleForTest(&console_);  // reports to standard error are kept here
    platform::SetWindow(1, 1, 80, 23);
    LocalLogon();
  }

 private:
  std::string console_;
};

}  // namespace session_test
