/*
 * Builds the UTF-8 text of the sysop's reports from CP437 records. Small helpers pad columns, put
 * "$" before amounts and build JSON "name": value pairs. PlayerRow and Standings each choose
 * between the table and JSON by format. A player list is put together by the caller from
 * PlayersHead, rows joined with RowSeparator, then PlayersFoot.
 */
#include "tools/report.h"

#include "platform/cp437.h"
#include "scores/bulletins.h"
#include "session/prompts.h"
#include "support/text.h"

namespace tools {

namespace {

// Left- or right-aligned in `width` columns (CP437 in, UTF-8 out).
std::string Left(std::string_view cp437, int width) { return TerminalText(support::FitLeft(cp437, width, ' ')); }
// Pads the text as given, without converting it; callers pass only digits and Dollars text.
std::string Right(std::string_view text, int width) { return support::FitRight(text, width, ' '); }

std::string Dollars(std::int32_t money) {
  std::string text(1, '$');
  return text += session::CommaNumber(money);
}

// "name": value
std::string Field(std::string_view name, std::string_view json) {
  // The value is inserted as it is, so it must already be JSON: a number, or the output of
  // JsonString or Scorer.
  std::string field(1, '"');
  field += name;
  field += "\": ";
  return field += json;
}
// Field("rank", 3) gives "rank": 3.
std::string Field(std::string_view name, std::int64_t value) { return Field(name, std::to_string(value)); }

std::string Scorer(const std::string& name, std::int32_t money) {
  std::string scorer(1, '{');
  scorer += Field("name", JsonString(name));
  scorer += ", ";
  scorer += Field("money", money);
  return scorer += '}';
}

}  // namespace

std::string FullName(const players::PlayerRecord& p) {
  // With no last name, the first name is returned alone, with no trailing blank.
  return p.lastName.empty() ? p.firstName : p.firstName + " " + p.lastName;
}

std::string TerminalText(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) platform::AppendUtf8(out, c == '\0' ? ' ' : static_cast<std::uint8_t>(c));
  return out;
}

std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  for (const char c : cp437) {
    // Only the quote, the backslash and NUL are escaped; every other byte goes through AppendUtf8
    // as its glyph.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\0') {
      out += "\\u0000";
    } else {
      platform::AppendUtf8(out, static_cast<std::uint8_t>(c));
    }
  }
  return out + "\"";
}

std::string PlayersHead(Format format) {
  if (format == Format::Json) return "{\"players\": [\n";
  return " Record  Name                               Money  Days  Games  Last day  Make-up left\n";
}

std::string PlayerRow(Format format, std::int32_t record, const players::PlayerRecord& p) {
  if (format == Format::Json)
    return "  {" + Field("record", record) + ", " + Field("name", JsonString(FullName(p))) + ", " +
           Field("money", p.totalMoney) + ", " + Field("daysPlayed", p.daysPlayed) + ", " +
           Field("gamesPlayed", p.totalGames) + ", " + Field("lastDay", JsonString(p.lastDateOn)) + ", " +
           Field("makeUpDaysLeft", p.daysLeft) + "}";
  // Column widths are 7, 26, 15, 4, 5, 8 and 12; each row ends with its own newline.
  return Right(std::to_string(record), 7) + "  " + Left(FullName(p), 26) + " " + Right(Dollars(p.totalMoney), 15) +
         "  " + Right(std::to_string(p.daysPlayed), 4) + "  " + Right(std::to_string(p.totalGames), 5) + "  " +
         Left(p.lastDateOn, 8) + "  " + Right(std::to_string(p.daysLeft), 12) + "\n";
}

std::string PlayersFoot(Format format, std::int64_t count) {
  // A JSON row has no newline of its own. With rows, "\n]}\n" closes the last one; with none, the
  // head is followed directly by "]}\n".
  if (format == Format::Json) return count > 0 ? "\n]}\n" : "]}\n";
  return std::to_string(count) + (count == 1 ? " player\n" : " players\n");
}

// Only JSON needs a separator between rows, because table rows already end in "\n".
std::string_view RowSeparator(Format format) { return format == Format::Json ? ",\n" : ""; }

std::string Standings(Format format, const scores::HighScoreRecord& h) {
  std::string out;
  if (format == Format::Json) {
    out = "{\n  " + Field("jackpot", h.jackpot) + ",\n  " + Field("allTime", Scorer(h.allTimeName, h.allTimeMoney)) +
          ",\n  " + Field("lastMonth", Scorer(h.lastMonthName, h.lastMonthMoney)) + ",\n  " +
          Field("monthlyMaintenance", JsonString(h.monthDate)) + ",\n  " +
          Field("dailyMaintenance", JsonString(h.dayDate)) + ",\n  \"table\": [";
    const char* separator = "\n";
    for (int i = 1; i <= 10; ++i) {
      const scores::ScoreEntry& e = h.entries[i];
      // Unlisted entries are skipped, but rank keeps the table index, so if entry 3 is skipped the
      // ranks read 1, 2, 4.
      if (!scores::Listed(e)) continue;
      out += separator;
      out += "    {" + Field("rank", i) + ", " + Field("name", JsonString(e.name)) + ", " + Field("money", e.money) +
             ", " + Field("daysPlayed", e.daysPlayed) + ", " + Field("gamesPlayed", e.totalGames) + ", " +
             Field("lastDay", JsonString(e.lastDate)) + "}";
      separator = ",\n";
    }
    return out + (separator[0] == ',' ? "\n  ]\n}\n" : "]\n}\n");
  }
  out = "All-time high scorer:     " + TerminalText(h.allTimeName) + " with " + Dollars(h.allTimeMoney) + "\n" +
        "Last month's high scorer: " + TerminalText(h.lastMonthName) + " with " + Dollars(h.lastMonthMoney) + "\n" +
        "Jackpot:                  " + Dollars(h.jackpot) + "\n\n" +
        "This month (last maintenance: daily " + TerminalText(h.dayDate) + ", monthly " + TerminalText(h.monthDate) + "):\n" +
        " Rank  Name                            Days  Games  Last day            Money\n";
  int listed = 0;
  for (int i = 1; i <= 10; ++i) {
    const scores::ScoreEntry& e = h.entries[i];
    if (!scores::Listed(e)) continue;
    ++listed;
    out += Right(std::to_string(i), 5) + "  " + Left(e.name, 30) + "  " + Right(std::to_string(e.daysPlayed), 4) +
           "  " + Right(std::to_string(e.totalGames), 5) + "  " + Left(e.lastDate, 8) + "  " +
           Right(Dollars(e.money), 15) + "\n";
  }
  // Without this line, an empty month would show only the column heads.
  if (listed == 0) out += "  (no player has played this month)\n";
  return out;
}

}  // namespace tools
