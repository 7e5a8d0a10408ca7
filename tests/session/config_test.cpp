// The game's configuration lines 6-12 and the multi-node line 13: every
// check with its error box, the caps and switches, and files that end early.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program.h"
#include "platform/screen.h"
#include "session/config.h"
#include "session/exits.h"
#include "session/session_fixture.h"
#include "support/text.h"
#include "support/textfile.h"

namespace {

using namespace session;
using session_test::Cells;
using session_test::WriteWholeFile;

char* kArgs[] = {const_cast<char*>("qorkeno"), const_cast<char*>("QORKENO.CFG"), const_cast<char*>("/L"), nullptr};

// A game directory, and the command line a run is started with.
class Config : public session_test::GameDir {
 protected:
  void SetUp() override {
    GameDir::SetUp();
    platform::SetCommandLine(3, kArgs);
  }
};

const std::vector<std::string> kGood = {
    "GAP", ".\\", "The Test BBS", "Sam Sysop", "0",         // the door's lines
    "BULLETIN.ASC", "BULLETIN.ANS", "10", "5", "20", "YES", "Donated by the sysop"};

// The configuration file with line `number` (from 1) replaced; a line of
// "<end>" ends the file there.
void WriteConfig(std::vector<std::string> lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) {
    if (line == "<end>") break;
    text += line + end;
  }
  WriteWholeFile("QORKENO.CFG", text);
}

std::vector<std::string> With(int number, std::string line) {
  std::vector<std::string> lines = kGood;
  lines[static_cast<std::size_t>(number - 1)] = std::move(line);
  return lines;
}

// Reads the configuration as a run does, after taking the lock; the exit code.
int ReadAsARun() {
  return platform::RunProgram(
      [](int, char**) {
        platform::AddExitProc(ExitHandler);
        TakeLock();
        ReadGameConfig();
      },
      3, kArgs);
}

TEST_F(Config, EachBadLineShowsItsErrorBoxAndEndsWithTwo) {
  struct Case {
    int line;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {6, "", "Config File Error! - ASCII Bulletin Name"},
      {6, "C:\\NOWHERE\\BULL.TXT", "Config File Error! - ASCII Bulletin Name"},
      {6, "NOWHERE/BULL.TXT", "Config File Error! - ASCII Bulletin Name"},
      {7, "", "Config File Error! - ANSI Bulletin Name"},
      {7, "C:\\NOWHERE\\BULL.ANS", "Config File Error! - ANSI Bulletin Name"},
      {8, "", "Config File Error! - Questions Per Day"},
      {9, "0", "Config File Error! - Total Extra Days"},
      {9, "", "Config File Error! - Total Extra Days"},
      {9, "five", "Config File Error! - Total Extra Days"},
      {10, "0", "Config File Error! - Extra Start Day"},
      {10, "x20", "Config File Error! - Extra Start Day"},
      {11, "", "Config File Error! - Log File"},
      {12, "", "Config File Error! - Donated By"},
      {10, "<end>", "Config File Error! - Extra Start Day"},  // a file of only 9 lines
      {6, "<end>", "Config File Error! - ASCII Bulletin Name"},
      {12, "<end>", "Config File Error! - Donated By"},
  };
  for (const Case& c : cases) {
    WriteConfig(With(c.line, c.text));
    platform::ResetScreen();
    EXPECT_EQ(ReadAsARun(), 2) << c.line << " [" << c.text << "]";
    EXPECT_EQ(Cells(11, 14, 54), support::FitCenter(c.message, 54, ' ')) << c.line << " [" << c.text << "]";
    EXPECT_EQ(Cells(16, 1, 79), support::FitCenter("Returning you to The Test BBS", 79, ' '));
    EXPECT_FALSE(std::filesystem::exists("QORKENO.USE")) << c.line;
  }
}

TEST_F(Config, AcceptedLines) {
  struct Case {
    int line;
    std::string text;
    int gamesPerDay;
    std::string gamesPerDayText;  // as the limit screen quotes it
    bool logOn, debugOn;
  };
  const Case cases[] = {
      {8, "150", 99, "99", true, false},  // 99 is the largest allowance
      {8, "100", 99, "99", true, false},
      {8, "99", 99, "99", true, false},
      {8, "0", 0, "0", true, false},  // accepted: no games per day
      {8, "ten", 0, "ten", true, false},  // not a number: accepted, its number is 0
      {8, "-5", 0, "0", true, false},  // below nothing: none
      {8, " 12", 12, " 12", true, false},  // the number after blanks; the text as written
      {11, "yes debug", 10, "10", true, true},
      {11, "YES", 10, "10", true, false},
      {11, "  YES  ", 10, "10", true, false},
      {11, "NO DEBUG", 10, "10", false, true},
      {11, "YES DEBUG NOW", 10, "10", false, false},  // only a line of two words is split
      {11, "NO", 10, "10", false, false},
      {11, "YESDEBUG", 10, "10", false, false},
  };
  for (const Case& c : cases) {
    WriteConfig(With(c.line, c.text));
    ReadGameConfig();
    EXPECT_EQ(GameConfig.GamesPerDay, c.gamesPerDay) << c.line << " [" << c.text << "]";
    EXPECT_EQ(GameConfig.GamesPerDayText, c.gamesPerDayText) << c.line << " [" << c.text << "]";
    EXPECT_EQ(GameConfig.LogOn, c.logOn) << c.line << " [" << c.text << "]";
    EXPECT_EQ(GameConfig.DebugOn, c.debugOn) << c.line << " [" << c.text << "]";
  }
  EXPECT_EQ(GameConfig.AsciiBulletin, "BULLETIN.ASC");
  EXPECT_EQ(GameConfig.AnsiBulletin, "BULLETIN.ANS");
  EXPECT_EQ(GameConfig.TotalExtraDays, 5);
  EXPECT_EQ(GameConfig.ExtraStartDay, 20);
  EXPECT_EQ(GameConfig.DonatedBy, "Donated by the sysop");
}

TEST_F(Config, BulletinDirectoriesMustExist) {
  std::filesystem::create_directory("bulls");
  for (const char* path : {"bulls\\HISCORE.ASC", "BULLS\\HISCORE.ASC", "bulls/HISCORE.ASC", "X.TXT"}) {
    WriteConfig(With(6, path));
    ReadGameConfig();
    EXPECT_EQ(GameConfig.AsciiBulletin, path);
  }
  const std::string absolute = std::filesystem::current_path().string() + "/bulls/HISCORE.ANS";
  WriteConfig(With(7, absolute));
  ReadGameConfig();
  EXPECT_EQ(GameConfig.AnsiBulletin, absolute);
}

TEST_F(Config, LinesKeepTheirFirst255Characters) {
  std::vector<std::string> lines = With(12, std::string(300, 'd'));
  lines[5] = std::string(240, 'a') + std::string(100, 'b');  // line 6: still the bulletin's name
  WriteConfig(lines, "\n");                                 // line ends of LF alone read the same
  ReadGameConfig();
  EXPECT_EQ(GameConfig.DonatedBy, std::string(255, 'd'));
  EXPECT_EQ(GameConfig.AsciiBulletin, std::string(240, 'a') + std::string(15, 'b'));
  EXPECT_EQ(GameConfig.GamesPerDay, 10);
  EXPECT_EQ(GameConfig.GamesPerDayText, "10");
}

TEST_F(Config, MultiNodeIsTheThirteenthLine) {
  struct Case {
    const char* line;
    bool multi;
  };
  for (const Case& c : {Case{"MULTINODE", true}, Case{"multinode", true}, Case{"  MultiNode \t", true},
                        Case{"MULTINODE YES", false}, Case{"MULTI NODE", false}, Case{"", false},
                        Case{"SINGLE", false}, Case{"<end>", false}}) {
    std::vector<std::string> lines = kGood;
    lines.push_back(c.line);
    WriteConfig(lines);
    ReadMultiNodeSetting();
    EXPECT_EQ(GameConfig.MultiNode, c.multi) << c.line;
    ReadGameConfig();  // an old reader ignores the line
    EXPECT_EQ(GameConfig.DonatedBy, "Donated by the sysop");
  }
  WriteConfig({"GAP", ".\\"});  // a short file: single-node
  ReadMultiNodeSetting();
  EXPECT_FALSE(GameConfig.MultiNode);
}

TEST_F(Config, AFileThatCannotBeReadIsARunTimeError) {
  std::filesystem::create_directory("QORKENO.CFG");
  EXPECT_EQ(platform::RunProgram([](int, char**) { ReadGameConfig(); }, 3, kArgs), 5);
}

}  // namespace
