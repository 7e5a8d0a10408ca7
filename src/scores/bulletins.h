// The bulletin writer: the caller ranked into the month's table and the ASCII
// and ANSI bulletin files rewritten.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace scores {

extern bool BulletinsWritten;

void RefreshScores(std::string_view option);
// One game settled and recorded: `settle` gets the stored jackpot and returns
// the jackpot to store (see bulletins.cpp).
void ScoreGame(const std::function<std::int32_t(std::int32_t jackpot)>& settle);
void UpdateBulletin(std::string_view path, std::string_view kind);
void StartBulletin(std::string_view path, std::string_view kind);
void RewriteBulletin(std::string_view path, std::string_view kind);
void RankCaller();

}  // namespace scores
