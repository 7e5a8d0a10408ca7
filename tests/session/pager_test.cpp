// The pager and the high-score view, read back from the local screen.
#include <gtest/gtest.h>
#include <dirent.h>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "session/config.h"
#include "session/pager.h"
#include "session/state.h"
#include "session_fixture.h"
#include "support/text.h"

namespace {

using namespace session;
using session_test::Answer;
using session_test::Cells;
using session_test::Script;

// Each test runs in a fresh game directory with the window set to rows 1 to 23.
class Pager : public session_test::GameDir {};

// Counts the entries of /proc/self/fd, including "." and "..", so only a difference between two
// counts means anything.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

void WriteHelpFile(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(100 + i).substr(1) + "\r\n";
  session_test::WriteWholeFile("QORKENO.HLP", text);
}

TEST_F(Pager, PagerShowsPagesOf21Then21Then8) {
  WriteHelpFile(50);
  std::vector<std::string> firstRows, lastRows, promptRows;
  Script().onPrompt = [&] {
    firstRows.push_back(platform::RowText(1).substr(0, 7));
    lastRows.push_back(platform::RowText(21).substr(0, 7));
    promptRows.push_back(platform::RowText(22).substr(0, 10));
  };
  Answer({"C", "\r"});
  ShowTextFile("QORKENO.HLP", 21);
  EXPECT_EQ(firstRows, (std::vector<std::string>{"Line 01", "Line 22"}));
  EXPECT_EQ(lastRows, (std::vector<std::string>{"Line 21", "Line 42"}));
  EXPECT_EQ(promptRows, (std::vector<std::string>{"[C]ontinue", "[C]ontinue"}));
  EXPECT_EQ(Cells(1, 1, 7), "Line 43");
  EXPECT_EQ(Cells(8, 1, 7), "Line 50");
  EXPECT_EQ(Cells(9, 1, 10), std::string(10, ' '));
}

TEST_F(Pager, PagerNonstopAndStop) {
  WriteHelpFile(50);
  Answer({"n"});
  ShowTextFile("QORKENO.HLP", 21);
  EXPECT_EQ(Script().prompts, 1);
  EXPECT_EQ(Cells(22, 1, 7), "Line 50");  // 29 lines scrolled through the window

  // Clears the prompt count before the Stop case.
  Script() = {};
  const int before = OpenDescriptors();
  Answer({"s"});
  ShowTextFile("QORKENO.HLP", 21);
  EXPECT_EQ(Script().prompts, 1);
  // An equal count shows the file was closed when Stop was chosen.
  EXPECT_EQ(OpenDescriptors(), before);  // the file is closed
  EXPECT_EQ(Cells(1, 1, 7), "Line 01");  // the page stays
}

// With no file, the prompt appears alone on row 1.
TEST_F(Pager, PagerWithoutTheFileShowsOnlyThePrompt) {
  Answer({"C"});
  ShowTextFile("QORKENO.HLP", 21);
  EXPECT_EQ(Script().prompts, 1);
  EXPECT_EQ(Cells(1, 1, 29), "[C]ontinue, [S]top, [N]onstop");
}

// The ANSI bulletin is shown when it exists, the ASCII one otherwise, and with neither only the
// centred prompt appears. The file name matches regardless of case.
TEST_F(Pager, HighScoresPreferTheAnsiBulletin) {
  GameConfig.AnsiBulletin = "KENO.ANS";
  GameConfig.AsciiBulletin = "KENO.ASC";
  const std::string prompt = support::FitCenter("Press a key to continue...", 79, ' ');

  // Neither file: nothing but the closing prompt, at the cursor.
  platform::PushKeys("k");
  ViewHighScores();
  EXPECT_EQ(Cells(1, 1, 79), prompt);
  // The one key pushed is used up by the closing prompt.
  EXPECT_FALSE(platform::ScriptedKeysLeft());

  session_test::WriteWholeFile("KENO.ASC", "ascii table\r\n");
  platform::PushKeys("k");
  ViewHighScores();
  EXPECT_EQ(Cells(1, 1, 11), "ascii table");

  session_test::WriteWholeFile("keno.ans", "ansi table\r\n");  // found without regard to case
  platform::PushKeys("k");
  ViewHighScores();
  EXPECT_EQ(Cells(1, 1, 10), "ansi table");
  EXPECT_EQ(Cells(2, 1, 79), prompt);
}

}  // namespace
