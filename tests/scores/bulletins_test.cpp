// The bulletins and the month's table: the ranking of the caller, both
// bulletin layouts byte for byte, the first writing of a bulletin, and a
// bulletin directory that disappears.
#include "scores/bulletins.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "door/io/door_session.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "scores/highscores.h"
#include "scores_fixture.h"

namespace {

using namespace scores;
using namespace scores_test;

class BulletinTable : public ScoresDir {
 protected:
  void SetUp() override {
    ScoresDir::SetUp();
    ClearScoreTable();
  }
  static void Table(std::vector<ScoreEntry> entries) {
    ClearScoreTable();
    for (std::size_t i = 0; i < entries.size(); ++i) HighScores.entries[i + 1] = entries[i];
  }
  static std::vector<std::int32_t> Money() {
    std::vector<std::int32_t> m;
    for (int i = 1; i <= 10; ++i) m.push_back(HighScores.entries[i].money);
    return m;
  }
};

const std::vector<std::string> kFiveEmpty(5, "ZZZ");

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Four players with 50 dollars: the two exchange passes leave them in an order
// that is neither the name order nor its reverse.
TEST_F(BulletinTable, RankCallerTiesComeOutOfTheTwoPasses) {
  Table({Entry("DAN", "03/06/94", 1, 10, 70), Entry("ANN", "03/06/94", 1, 10, 50), Entry("BOB", "03/06/94", 1, 10, 50),
         Entry("CAL", "03/06/94", 1, 10, 50)});
  door::DoorSession.UserName = "Eve";
  CallerRecord(50, 1, 10);
  RankCaller();
  EXPECT_EQ(Names(HighScores), Join({"DAN", "CAL", "BOB", "EVE", "ANN"}, kFiveEmpty));
  EXPECT_EQ(Money(), (std::vector<std::int32_t>{70, 50, 50, 50, 50, 0, 0, 0, 0, 0}));
}

// Found by name without regard to case or surrounding blanks: updated in
// place (the stored name stays), then moved by its money.
TEST_F(BulletinTable, RankCallerUpdatesAFoundCallerInPlace) {
  Table({Entry("DAN", "03/06/94", 1, 10, 700), Entry(" John Smith ", "03/01/94", 1, 10, 100),
         Entry("ANN", "03/06/94", 1, 10, 50)});
  door::DoorSession.UserName = "john smith";
  CallerRecord(900, 2, 20);
  RankCaller();
  EXPECT_EQ(Names(HighScores), Join({" John Smith ", "DAN", "ANN", "ZZZ", "ZZZ"}, kFiveEmpty));
  const ScoreEntry& e = HighScores.entries[1];
  EXPECT_EQ(e.money, 900);
  EXPECT_EQ(e.lastDate, "03/07/94");
  EXPECT_EQ(e.daysPlayed, 2);
  EXPECT_EQ(e.totalGames, 20);
}

// A new caller enters only when the money pass does not leave the caller in
// slot 11: not below ten richer players, not below the empty slots' 0 dollars.
TEST_F(BulletinTable, RankCallerEntersOnlyAboveTheEleventh) {
  std::vector<ScoreEntry> full;
  for (int i = 0; i < 10; ++i)
    full.push_back(Entry(std::string(1, static_cast<char>('A' + i)), "03/06/94", 1, 10, 100 + 10 * i));

  Table(full);
  door::DoorSession.UserName = "Zed Last";
  CallerRecord(95, 1, 10);
  RankCaller();
  EXPECT_EQ(Money(), (std::vector<std::int32_t>{190, 180, 170, 160, 150, 140, 130, 120, 110, 100}));

  Table(full);
  CallerRecord(135, 1, 10);
  RankCaller();
  EXPECT_EQ(Money(), (std::vector<std::int32_t>{190, 180, 170, 160, 150, 140, 135, 130, 120, 110}));
  EXPECT_EQ(HighScores.entries[7].name, "ZED LAST");

  Table({Entry("ANN", "03/06/94", 1, 10, 50)});
  door::DoorSession.UserName = "Deep Debt";
  CallerRecord(-5, 1, 10);
  RankCaller();
  EXPECT_EQ(Names(HighScores), Join({"ANN", "ZZZ", "ZZZ", "ZZZ", "ZZZ"}, kFiveEmpty));
}

// A known table, both bulletins compared byte for byte with the layout: CP437
// frames, CR LF, the form feed first, the cuts of long fields ($10,000,000 as
// $10,000,00, 1000 games as 100, a 30-letter name at 25), blank rows for empty
// slots and for a player without games, the 32-bit extremes of money.
class BulletinLayout : public BulletinTable {
 protected:
  void SetUp() override {
    BulletinTable::SetUp();
    HighScores.allTimeName = "ALL TIME ANN";
    HighScores.allTimeMoney = 2000000;
    HighScores.lastMonthName = "JOHN Q PUBLIC";
    HighScores.lastMonthMoney = INT32_MAX;
    Table({Entry("MONEY BAGS", "03/22/94", 12, 1000, 10000000), Entry("JANE DOE", "03/01/94", 1, 10, 1234567),
           Entry("CHRISTOPHER ALEXANDER MONTGOME", "03/11/94", 2, 15, 500),
           Entry("JOHN SMITH", "03/07/94", 1, 0, 300), Entry("O'BRIEN", "03/03/94", 1, 5, 100),
           Entry("BROKE BOB", "03/02/94", 1, 20, INT32_MIN)});
  }

  static std::string Cp(std::string_view utf8) { return platform::Utf8ToCp437(utf8); }
  static std::string Repeat(std::string_view glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Cp(glyph);
    return s;
  }
  static std::string File(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += line + "\r\n";
    return s;
  }
  static std::string Blanks(int n) { return std::string(n, ' '); }
};

TEST_F(BulletinLayout, AsciiBulletinByteForByte) {
  RewriteBulletin("BULLETIN.ASC", BulletinKind::Ascii);
  const std::string expected = File({
      "\x0C",
      Blanks(24) + Cp("■  QOR Keno High Scores ■") + Blanks(22),
      Repeat("─", 78),
      Blanks(15) + "All Time Hi Scorer: ALL TIME ANN with $2,000,000" + Blanks(16),
      Blanks(5) + Repeat("─", 70),
      Blanks(11) + "Last Months Hi Scorer: JOHN Q PUBLIC with $2,147,483,647" + Blanks(12),
      Repeat("═", 79),
      "           Player                      Days   Games",
      "   Number  Name                       Played  Played  Last Date    Total Money",
      Repeat("═", 79),
      "     1.    Money Bags                   12     100       22nd       $10,000,00",
      "     2.    Jane Doe                      1      10       1st        $1,234,567",
      "     3.    Christopher Alexander Mon     2      15       11th             $500",
      Blanks(70),
      "     5.    O'brien                       1       5       3rd              $100",
      "     6.    Broke Bob                     1      20       2nd        $-2,147,48",
      Blanks(70),
      Blanks(70),
      Blanks(70),
      Blanks(70),
      Repeat("▀", 79),
      Blanks(20) + "Copyright (C) 1994 QOR Software",
  });
  EXPECT_EQ(ReadWholeFile("BULLETIN.ASC"), expected);
}

TEST_F(BulletinLayout, AnsiBulletinByteForByte) {
  RewriteBulletin("BULLETIN.ANS", BulletinKind::Ansi);
  const std::string red = "\x1b[0;31m", white = "\x1b[1;37m", yellow = "\x1b[1;33m", green = "\x1b[1;32m",
                    cyan = "\x1b[1;36m";
  auto row = [&](std::string n, std::string name, std::string days, std::string games, std::string day,
                 std::string money) {
    return "    " + yellow + n + ".    " + white + name + yellow + "    " + days + "     " + yellow + games +
           "       " + green + day + "       " + green + money;
  };
  const std::string expected = File({
      "\x0C",
      Blanks(24) + white + Cp("■  ") + yellow + "QOR Keno High Scores " + white + Cp("■    "),
      red + Repeat("─", 79),
      Blanks(15) + green + "All Time Hi Scorer: " + white + "ALL TIME ANN " + green + "with " + white + "$2,000,000" +
          Blanks(15),
      Blanks(5) + white + Repeat("─", 70),
      Blanks(11) + green + "Last Months Hi Scorer: " + white + "JOHN Q PUBLIC " + green + "with " + white +
          "$2,147,483,647" + Blanks(11),
      red + Repeat("═", 79),
      cyan + "           Player                      Days   Games",
      cyan + "   Number  Name                       Played  Played   Last Day    Total Money",
      red + Repeat("═", 79),
      row(" 1", "Money Bags               ", "12", "100", "22nd", "$10,000,00"),
      row(" 2", "Jane Doe                 ", " 1", " 10", "1st ", "$1,234,567"),
      row(" 3", "Christopher Alexander Mon", " 2", " 15", "11th", "      $500"),
      Blanks(70),
      row(" 5", "O'brien                  ", " 1", "  5", "3rd ", "      $100"),
      row(" 6", "Broke Bob                ", " 1", " 20", "2nd ", "$-2,147,48"),
      Blanks(70),
      Blanks(70),
      Blanks(70),
      Blanks(70),
      red + Repeat("▀", 79),
      Blanks(20) + white + "Copy" + yellow + "right (C) 1994 QOR Software",
  });
  EXPECT_EQ(ReadWholeFile("BULLETIN.ANS"), expected);
}

class BulletinRefresh : public ScoresDir {};

// A new installation: both bulletins are started in the ASCII layout with the
// caller in slot 1 under the name as the drop file gave it; the next refresh
// writes the ANSI one in colour and finds the caller in place.
TEST_F(BulletinRefresh, FirstRefreshStartsBothInTheAsciiLayout) {
  door::DoorSession.UserName = "John Smith";
  CallerRecord(150, 1, 10);
  LoadHighScores();
  RefreshScores(Refresh::StandingsOnly);

  const std::string ascii = ReadWholeFile("BULLETIN.ASC");
  EXPECT_EQ(ReadWholeFile("BULLETIN.ANS"), ascii);
  const std::vector<std::string> lines = Lines(ascii);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[10], "     1.    John Smith                    1      10       7th              $150");
  for (int i = 11; i < 20; ++i) EXPECT_EQ(lines[i], std::string(70, ' ')) << i;
  EXPECT_FALSE(BulletinsWritten);
  const HighScoreRecord stored = StoredScores();
  EXPECT_EQ(stored.entries[1].name, "John Smith");
  EXPECT_EQ(stored.entries[1].totalGames, 10);
  EXPECT_EQ(stored.entries[2].name, "ZZZ");

  players::Player.totalMoney = 175;
  RefreshScores(Refresh::StandingsOnly);
  EXPECT_TRUE(BulletinsWritten);
  const std::string ansi = ReadWholeFile("BULLETIN.ANS");
  EXPECT_EQ(ansi.substr(0, 3 + 24 + 7), "\x0C\r\n" + std::string(24, ' ') + "\x1b[1;37m");
  EXPECT_NE(ansi.find("\x1b[1;32m      $175"), std::string::npos);
  EXPECT_EQ(Names(StoredScores()), Join({"John Smith", "ZZZ", "ZZZ", "ZZZ", "ZZZ"}, kFiveEmpty));
}

// A bulletin that went missing in the middle of a month does not cost the
// month's leader the first place: the caller is ranked in instead.
TEST_F(BulletinRefresh, StartingAMissingBulletinKeepsTheLeader) {
  LoadHighScores();
  HighScores.entries[1] = Entry("DAN LEADER", "03/06/94", 3, 30, 5000);
  SaveHighScores();
  CallerRecord(150, 1, 10);
  RefreshScores(Refresh::StandingsOnly);
  EXPECT_EQ(Names(StoredScores()), Join({"DAN LEADER", "JOHN SMITH", "ZZZ", "ZZZ", "ZZZ"}, kFiveEmpty));

  // A caller below the empty slots (money below 0) is not listed twice.
  std::filesystem::remove("BULLETIN.ASC");
  std::filesystem::remove("BULLETIN.ANS");
  ClearScoreTable();
  HighScores.entries[10] = Entry("JOHN SMITH", "03/06/94", 1, 10, -5);
  SaveHighScores();
  RefreshScores(Refresh::StandingsOnly);
  EXPECT_EQ(Names(StoredScores()), Join({"JOHN SMITH", "ZZZ", "ZZZ", "ZZZ", "ZZZ"}, kFiveEmpty));
}

// A refresh of the standings only leaves the day of play unrecorded; the
// other records it in the caller's record (and the player file) before the
// ranking.
TEST_F(BulletinRefresh, OnlyTheStandingsRefreshSkipsTheDayOfPlay) {
  for (const Refresh refresh : {Refresh::StandingsOnly, Refresh::RecordDayOfPlay}) {
    const bool recorded = refresh == Refresh::RecordDayOfPlay;
    SCOPED_TRACE(recorded);
    players::OpenPlayerFile();
    players::FindPlayer("JOHN", "SMITH");
    session::SessionState.GameNumber = 11;  // ten games played on day 7
    players::Player.totalMoney = 150;
    RefreshScores(refresh);
    EXPECT_EQ(players::Player.totalGames, recorded ? 10 : 0);
    EXPECT_EQ(players::Player.days[7].gamesLeft, recorded ? 0 : 10);
    EXPECT_EQ(StoredScores().entries[1].money, 150);  // the caller's money, ranked either way
    const std::string file = ReadWholeFile("KENOUSER.DAT");
    unsigned char bytes[players::kPlayerRecordSize];
    for (int i = 0; i < players::kPlayerRecordSize; ++i)
      bytes[i] = static_cast<unsigned char>(file[static_cast<std::size_t>(players::kPlayerRecordSize + i)]);
    EXPECT_EQ(players::DecodePlayer(bytes).totalMoney, recorded ? 150 : 100);  // saved only with the day
    players::ClosePlayerFile();
    std::filesystem::remove("KENOUSER.DAT");
    std::filesystem::remove("HISCORE.DAT");
    std::filesystem::remove("BULLETIN.ASC");
    std::filesystem::remove("BULLETIN.ANS");
  }
}

// The bulletins' directory disappears: the run ends with the path error, no
// half-written file is left, and HISCORE.DAT is whole and unchanged.
TEST_F(BulletinRefresh, DirectoryThatDisappears) {
  std::filesystem::create_directory("BULL");
  session::GameConfig.AsciiBulletin = "BULL\\BULLETIN.ASC";
  session::GameConfig.AnsiBulletin = "BULL\\BULLETIN.ANS";
  CallerRecord(150, 1, 10);
  LoadHighScores();
  RefreshScores(Refresh::StandingsOnly);
  const std::string before = ReadWholeFile("HISCORE.DAT");

  std::filesystem::remove_all("BULL");
  players::Player.totalMoney = 400;
  const auto end = EndOf([] { RefreshScores(Refresh::StandingsOnly); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 3);
  EXPECT_TRUE(end->runTimeError);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), before);
  EXPECT_TRUE(LeftoverTemporaries().empty());

  // Only the ANSI one's directory gone: the ASCII bulletin was rewritten and
  // the table saved with it, both whole.
  std::filesystem::create_directory("BULL");
  RefreshScores(Refresh::StandingsOnly);
  session::GameConfig.AnsiBulletin = "GONE\\BULLETIN.ANS";
  players::Player.totalMoney = 500;
  EXPECT_EQ(EndOf([] { RefreshScores(Refresh::StandingsOnly); })->code, 3);
  const std::vector<std::string> ascii = Lines(ReadWholeFile("BULL/BULLETIN.ASC"));
  ASSERT_EQ(ascii.size(), 22u);
  EXPECT_EQ(ascii[10].substr(68), "      $500");
  EXPECT_EQ(StoredScores().entries[1].money, 500);
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// Multi-node: a refresh changes HISCORE.DAT only under the player file's
// header lock. While another node holds it the refresh waits, and in the end
// gives up with the lock error, having written nothing.
TEST_F(BulletinRefresh, MultiNodeRefreshWaitsForTheHeaderLock) {
  session::GameConfig.MultiNode = true;
  players::OpenPlayerFile();
  players::FindPlayer("JOHN", "SMITH");
  LoadHighScores();
  const std::string before = ReadWholeFile("HISCORE.DAT");

  platform::DosFile otherNode;
  platform::OpenFile(otherNode, "KENOUSER.DAT", platform::openmode::ReadWriteDenyNone);
  ASSERT_TRUE(platform::LockRange(otherNode, 0, players::kPlayerRecordSize));
  const auto end = EndOf([] { RefreshScores(Refresh::StandingsOnly); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 2);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), before);
  EXPECT_FALSE(std::filesystem::exists("BULLETIN.ASC"));

  // The other node is done: the next refresh goes through.
  platform::CloseFile(otherNode);
  RefreshScores(Refresh::StandingsOnly);
  EXPECT_EQ(StoredScores().entries[1].name, "JOHN SMITH");
  players::ClosePlayerFile();
}

}  // namespace
