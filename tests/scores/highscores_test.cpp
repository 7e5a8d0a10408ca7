// HISCORE.DAT: the new file byte by byte, the record's layout both ways, files
// of the wrong size, the monthly roll-over, and a deleted file starting again.
#include "scores/highscores.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "scores/bulletins.h"
#include "scores_fixture.h"

namespace {

using namespace scores;
using namespace scores_test;

class HighScoreFile : public ScoresDir {};

// A text field as stored: length byte, the text, zeros up to its size.
std::string Field(const std::string& text, std::size_t size) {
  std::string f(1, static_cast<char>(text.size()));
  f += text;
  f.resize(size + 1, '\0');
  return f;
}

std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

TEST_F(HighScoreFile, FirstLoadCreatesTheNewFile) {
  LoadHighScores();

  std::string expected = Field("03/07/94", 8) + Field("", 8) + Field("NO ONE", 30) + Le32(0) + Field("NO ONE", 30) +
                         Le32(0) + Le32(1000);
  for (int i = 0; i < 10; ++i) expected += Field("ZZZ", 30) + Field("        ", 8) + std::string(7, '\0');
  ASSERT_EQ(expected.size(), 562u);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), expected);
  EXPECT_EQ(HighScores.jackpot, 1000);
  EXPECT_EQ(HighScores.dayDate, "");
  EXPECT_EQ(HighScores.entries[10].name, "ZZZ");
}

// Every field at its offset, little-endian, including the extremes of money
// and games; and a length byte beyond its field is read as the whole field.
TEST_F(HighScoreFile, RecordLayoutBothWays) {
  HighScoreRecord rec;
  rec.monthDate = "12/31/99";
  rec.dayDate = "01/02/00";
  rec.allTimeName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // 30, the most a name holds
  rec.allTimeMoney = INT32_MIN;
  rec.lastMonthName = "JOHN Q PUBLIC";
  rec.lastMonthMoney = INT32_MAX;
  rec.jackpot = 0x01020304;
  for (int i = 1; i <= 10; ++i) rec.entries[i] = Empty();
  rec.entries[1] = Entry("JANE DOE", "03/07/94", 255, -2, -5);
  rec.entries[10] = Entry("X", "03/31/94", 31, 0x7FFF, 123456789);

  unsigned char bytes[kHighScoreRecordSize];
  EncodeHighScores(rec, bytes);
  auto at = [&](int offset, int n) { return std::string(reinterpret_cast<const char*>(bytes) + offset, n); };
  EXPECT_EQ(at(0, 9), Field("12/31/99", 8));
  EXPECT_EQ(at(9, 9), Field("01/02/00", 8));
  EXPECT_EQ(at(18, 31), Field("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 30));
  EXPECT_EQ(at(49, 4), Le32(0x80000000u));
  EXPECT_EQ(at(53, 31), Field("JOHN Q PUBLIC", 30));
  EXPECT_EQ(at(84, 4), Le32(0x7FFFFFFFu));
  EXPECT_EQ(at(88, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(at(92, 47), Field("JANE DOE", 30) + Field("03/07/94", 8) + "\xFF" + std::string("\xFE\xFF", 2) +
                            Le32(0xFFFFFFFBu));
  EXPECT_EQ(at(92 + 9 * 47, 47), Field("X", 30) + Field("03/31/94", 8) + "\x1F" + std::string("\xFF\x7F", 2) +
                                     Le32(123456789));

  const HighScoreRecord back = DecodeHighScores(bytes);
  EXPECT_EQ(back.allTimeMoney, INT32_MIN);
  EXPECT_EQ(back.lastMonthMoney, INT32_MAX);
  EXPECT_EQ(back.jackpot, 0x01020304);
  EXPECT_EQ(back.entries[1].totalGames, -2);
  EXPECT_EQ(back.entries[1].daysPlayed, 255);
  EXPECT_EQ(back.entries[1].money, -5);
  EXPECT_EQ(Names(back), Names(rec));

  bytes[0] = 200;       // monthDate claims 200 characters
  bytes[92] = 255;      // and the first name 255
  const HighScoreRecord damaged = DecodeHighScores(bytes);
  EXPECT_EQ(damaged.monthDate, "12/31/99");
  EXPECT_EQ(damaged.entries[1].name, std::string("JANE DOE") + std::string(22, '\0'));
  EXPECT_EQ(damaged.dayDate, "01/02/00");
}

// A short file fails on its read with error 100 and is left as it was; of a
// longer one the record is read, and the next save writes the record alone.
TEST_F(HighScoreFile, WrongSizes) {
  LoadHighScores();
  const std::string good = ReadWholeFile("HISCORE.DAT");

  WriteWholeFile("HISCORE.DAT", good.substr(0, 561));
  const auto end = EndOf([] { LoadHighScores(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 100);
  EXPECT_TRUE(end->runTimeError);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), good.substr(0, 561));

  WriteWholeFile("HISCORE.DAT", "");
  EXPECT_EQ(EndOf([] { LoadHighScores(); })->code, 100);

  WriteWholeFile("HISCORE.DAT", good + "trailing bytes");
  HighScores = HighScoreRecord{};
  LoadHighScores();
  EXPECT_EQ(HighScores.allTimeName, "NO ONE");
  EXPECT_EQ(HighScores.jackpot, 1000);
  SaveHighScores();
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), good);
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// The roll-over at a new month: strictly greater amounts only, the table
// emptied, the month's date today.
TEST_F(HighScoreFile, CloseMonthScores) {
  struct Case {
    std::int32_t leader, lastMonth, allTime;
    bool newLastMonth, newAllTime;
  } cases[] = {
      {750, 900, 2000, false, false},  // a poorer month keeps last month's 900
      {900, 900, 900, false, false},   // ties keep the holders
      {901, 900, 900, true, true},
      {1000, 500, 5000, true, false},
      {-5, -10, 0, true, false},       // signed comparison
  };
  for (const Case& c : cases) {
    HighScores = HighScoreRecord{};
    ClearScoreTable();
    HighScores.monthDate = "02/01/94";
    HighScores.lastMonthName = "OLD MONTH";
    HighScores.lastMonthMoney = c.lastMonth;
    HighScores.allTimeName = "OLD TIMER";
    HighScores.allTimeMoney = c.allTime;
    HighScores.entries[1] = Entry("DAN LEADER", "03/06/94", 3, 30, c.leader);
    HighScores.entries[2] = Entry("ANN", "03/05/94", 1, 10, c.leader - 5);
    CloseMonthScores();
    SCOPED_TRACE(c.leader);
    EXPECT_EQ(HighScores.lastMonthName, c.newLastMonth ? "DAN LEADER" : "OLD MONTH");
    EXPECT_EQ(HighScores.lastMonthMoney, c.newLastMonth ? c.leader : c.lastMonth);
    EXPECT_EQ(HighScores.allTimeName, c.newAllTime ? "DAN LEADER" : "OLD TIMER");
    EXPECT_EQ(HighScores.allTimeMoney, c.newAllTime ? c.leader : c.allTime);
    EXPECT_EQ(HighScores.monthDate, "03/07/94");
    EXPECT_EQ(Names(HighScores), std::vector<std::string>(10, "ZZZ"));
    EXPECT_EQ(HighScores.entries[2].lastDate, "        ");
    EXPECT_EQ(HighScores.entries[2].money, 0);
  }
}

// A new file (or a deleted one) starts the jackpot again at 1000, and the
// standings with nobody in them.
TEST_F(HighScoreFile, DeletedFileStartsAgain) {
  LoadHighScores();
  HighScores.jackpot = 1235;
  SaveHighScores();
  HighScores = HighScoreRecord{};
  LoadHighScores();
  EXPECT_EQ(HighScores.jackpot, 1235);

  std::filesystem::remove("HISCORE.DAT");
  LoadHighScores();
  EXPECT_EQ(HighScores.jackpot, 1000);
  EXPECT_EQ(HighScores.allTimeName, "NO ONE");
}

}  // namespace
