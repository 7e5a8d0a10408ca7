// The bulletin writer: the caller ranked into the month's table and the ASCII
// and ANSI bulletin files rewritten.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "scores/highscores.h"

namespace scores {

extern bool BulletinsWritten;

// The two bulletins: the plain one (ASCII) and the coloured one (ANSI).
enum class BulletinKind { Ascii, Ansi };

// What a refresh does before it ranks the caller: records the caller's day of
// play, or takes the caller's record as it stands (the close screen, the
// scores viewed at the end).
enum class Refresh { RecordDayOfPlay, StandingsOnly };

void RefreshScores(Refresh refresh);
// One game settled and recorded: `settle` gets the stored jackpot and returns
// the jackpot to store (see bulletins.cpp).
void ScoreGame(const std::function<std::int32_t(std::int32_t jackpot)>& settle);
void UpdateBulletin(std::string_view path, BulletinKind kind);
void StartBulletin(std::string_view path);
void RewriteBulletin(std::string_view path, BulletinKind kind);
// Both bulletins of the configuration rewritten from the table as it stands.
void RewriteBulletins();
// Whether a table slot is listed in the bulletins: a player (not an empty
// slot) with games played this month.
bool Listed(const ScoreEntry& entry);
void RankCaller();

}  // namespace scores
