// The sysop's tools: the command line read into a command, the amount, and
// what is printed (names as UTF-8 in a table and in JSON).
#include <gtest/gtest.h>

#include "scores/highscores.h"
#include "tools/command.h"
#include "tools/report.h"

namespace {

using namespace tools;

TEST(ToolCommand, ParametersAfterTheConfigurationFile) {
  struct Case {
    std::vector<std::string_view> params;
    bool ok;
    Verb verb;
    Format format;
    std::string name;
    std::int32_t amount;
    std::string error;  // a piece of the message
  };
  // For a failing row only the error piece is compared, since the loop moves on before the verb,
  // format, name and amount. --json alone is an unknown sub-command, --json after --maintenance is
  // an unexpected parameter, and a blank NAME counts as empty.
  const Case cases[] = {
      {{"--maintenance"}, true, Verb::Maintenance, Format::Table, "", 0, ""},
      {{"--players"}, true, Verb::Players, Format::Table, "", 0, ""},
      {{"--players", "--json"}, true, Verb::Players, Format::Json, "", 0, ""},
      {{"--scores", "--json"}, true, Verb::Scores, Format::Json, "", 0, ""},
      {{"--delete-player", "Jane Doe"}, true, Verb::DeletePlayer, Format::Table, "Jane Doe", 0, ""},
      // The name as the files hold it: code page 437.
      {{"--delete-player", "Ann Lée"}, true, Verb::DeletePlayer, Format::Table, "Ann L\x82" "e", 0, ""},
      {{"--set-money", "Jane Doe", "-250"}, true, Verb::SetMoney, Format::Table, "Jane Doe", -250, ""},
      {{"--bogus"}, false, Verb::Players, Format::Table, "", 0, "unknown sub-command '--bogus'"},
      {{"--json"}, false, Verb::Players, Format::Table, "", 0, "unknown sub-command"},
      {{"--maintenance", "--json"}, false, Verb::Players, Format::Table, "", 0, "unexpected parameter '--json'"},
      {{"--players", "extra"}, false, Verb::Players, Format::Table, "", 0, "unexpected parameter 'extra'"},
      {{"--delete-player"}, false, Verb::Players, Format::Table, "", 0, "needs a NAME"},
      {{"--delete-player", "  "}, false, Verb::Players, Format::Table, "", 0, "the NAME is empty"},
      {{"--set-money", "Jane Doe"}, false, Verb::Players, Format::Table, "", 0, "needs a NAME and an AMOUNT"},
      {{"--set-money", "Jane Doe", "ten"}, false, Verb::Players, Format::Table, "", 0, "AMOUNT 'ten'"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = ParseCommand(c.params);
    SCOPED_TRACE(std::string(c.params[0]));
    // ASSERT ends the whole test at the first row whose success differs, printing the parser's
    // message, and SCOPED_TRACE names the row by its first parameter.
    ASSERT_EQ(parsed.command.has_value(), c.ok) << parsed.error;
    if (!c.ok) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.command->verb, c.verb);
    EXPECT_EQ(parsed.command->format, c.format);
    EXPECT_EQ(parsed.command->name, c.name);
    EXPECT_EQ(parsed.command->amount, c.amount);
  }
  // A sub-command such as --players marks a tool run; /L, a bare number or no parameters do not.
  EXPECT_TRUE(ToolRequested({"--players"}));
  EXPECT_FALSE(ToolRequested({"/L"}));
  EXPECT_FALSE(ToolRequested({"5"}));
  EXPECT_FALSE(ToolRequested({}));
}

TEST(ToolCommand, AmountIsADecimal32BitNumber) {
  // Plain decimal with an optional minus: a plus sign, a trailing space, an exponent or a hex
  // prefix gives nothing, and so does any value outside INT32_MIN..INT32_MAX, such as 2147483648 =
  // INT32_MAX + 1.
  const std::pair<std::string_view, std::optional<std::int32_t>> cases[] = {
      {"0", 0},
      {"500", 500},
      {"-5", -5},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {"5 ", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseAmount(text), value) << "'" << text << "'";
}

TEST(ToolReport, NamesAreUtf8AndEscapedInJson) {
  // Quotes go around the text, and each quote or backslash inside gets a backslash: Q"X\Y comes
  // out as "Q\"X\\Y".
  EXPECT_EQ(JsonString("JANE DOE"), "\"JANE DOE\"");
  EXPECT_EQ(JsonString("Q\"X\\Y"), "\"Q\\\"X\\\\Y\"");
  // Code page 437 bytes as their glyphs: é, the block, a control byte's glyph (☺); NUL escaped.
  EXPECT_EQ(JsonString(std::string("L\x82" "E\xDB\x01", 5) + std::string(1, '\0')),
            "\"L\xC3\xA9" "E\xE2\x96\x88\xE2\x98\xBA\\u0000\"");
  // On the terminal an ESC is its glyph, never a sequence.
  EXPECT_EQ(TerminalText("A\x1b[2J"), "A\xE2\x86\x90[2J");
}

TEST(ToolReport, PlayersAndStandingsInBothFormats) {
  players::PlayerRecord p;
  p.firstName = "ANN";
  p.lastName = "LEE";
  p.lastDateOn = "03/07/94";
  p.daysLeft = 4;
  p.daysPlayed = 2;
  p.totalGames = 17;
  p.totalMoney = 1234567;
  // PlayersFoot takes the row count, and with 0 rows closes an empty array. The name is firstName
  // and lastName joined by a space, and daysLeft, totalGames and lastDateOn appear as
  // makeUpDaysLeft, gamesPlayed and lastDay.
  EXPECT_EQ(PlayersHead(Format::Json) + PlayerRow(Format::Json, 3, p) + PlayersFoot(Format::Json, 1),
            "{\"players\": [\n  {\"record\": 3, \"name\": \"ANN LEE\", \"money\": 1234567, \"daysPlayed\": 2, "
            "\"gamesPlayed\": 17, \"lastDay\": \"03/07/94\", \"makeUpDaysLeft\": 4}\n]}\n");
  EXPECT_EQ(PlayersHead(Format::Json) + PlayersFoot(Format::Json, 0), "{\"players\": [\n]}\n");
  // The table row right-aligns the record number in 7 columns and writes money with a dollar sign
  // and thousands commas.
  EXPECT_EQ(PlayerRow(Format::Table, 3, p),
            "      3  ANN LEE                         $1,234,567     2     17  03/07/94             4\n");

  scores::HighScoreRecord h;
  h.monthDate = "03/01/94";
  h.dayDate = "03/07/94";
  h.allTimeName = "BOB SMITH";
  h.allTimeMoney = 9000;
  h.lastMonthName = "NO ONE";
  h.jackpot = 1005;
  // Ranks 1 to 10 are first filled with entries that have no days or games played; the JSON table
  // leaves all of these out, even CY NOGAMES with 100.
  for (int i = 1; i <= 10; ++i) h.entries[i] = scores::ScoreEntry{"ZZZ", "        ", 0, 0, 0};
  h.entries[1] = scores::ScoreEntry{"ANN LEE", "03/07/94", 2, 17, 600};
  h.entries[2] = scores::ScoreEntry{"CY NOGAMES", "03/07/94", 0, 0, 100};  // not listed, as in the bulletins
  EXPECT_EQ(Standings(Format::Json, h),
            "{\n  \"jackpot\": 1005,\n  \"allTime\": {\"name\": \"BOB SMITH\", \"money\": 9000},\n"
            "  \"lastMonth\": {\"name\": \"NO ONE\", \"money\": 0},\n  \"monthlyMaintenance\": \"03/01/94\",\n"
            "  \"dailyMaintenance\": \"03/07/94\",\n  \"table\": [\n    {\"rank\": 1, \"name\": \"ANN LEE\", "
            "\"money\": 600, \"daysPlayed\": 2, \"gamesPlayed\": 17, \"lastDay\": \"03/07/94\"}\n  ]\n}\n");
  // The table form is checked by pieces: the all-time line with comma-grouped money, ANN LEE at
  // rank 1, and no CY NOGAMES.
  const std::string table = Standings(Format::Table, h);
  EXPECT_NE(table.find("All-time high scorer:     BOB SMITH with $9,000\n"), std::string::npos) << table;
  EXPECT_NE(table.find("    1  ANN LEE"), std::string::npos) << table;
  EXPECT_EQ(table.find("CY NOGAMES"), std::string::npos) << table;
}

}  // namespace
