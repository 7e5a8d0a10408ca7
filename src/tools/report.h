// What the sysop's tools print: the players and the standings, as a table to
// read or as JSON for a BBS's web page. Names are code page 437 in the files
// and UTF-8 here; the texts returned are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "players/playerfile.h"
#include "scores/highscores.h"
#include "tools/command.h"

namespace tools {

// A CP437 text as UTF-8 for the terminal: each byte as its glyph (control
// bytes too, so a name cannot move the cursor), a NUL byte as a blank.
std::string TerminalText(std::string_view cp437);

// A CP437 text as a JSON string (quotes included): each byte as its glyph in
// UTF-8, with '"', '\' and the NUL byte escaped.
std::string JsonString(std::string_view cp437);

// The player's name as the game joins it: first name, a blank, last name
// (CP437).
std::string FullName(const players::PlayerRecord& player);

// The player list: its head, one row per player, its foot. JSON rows are
// joined with RowSeparator.
std::string PlayersHead(Format format);
std::string PlayerRow(Format format, std::int32_t record, const players::PlayerRecord& player);
std::string PlayersFoot(Format format, std::int64_t count);
std::string_view RowSeparator(Format format);

// The standings of a high-score record: this month's listed players in table
// order, last month's and the all-time high scorer, the jackpot.
std::string Standings(Format format, const scores::HighScoreRecord& scores);

}  // namespace tools
