// The bulletin writer: the caller ranked into the month's table and the ASCII
// and ANSI bulletin files rewritten.
#pragma once

#include <string_view>

namespace scores {

extern bool BulletinsWritten;

void RefreshScores(std::string_view option);
void UpdateBulletin(std::string_view path, std::string_view kind);
void StartBulletin(std::string_view path, std::string_view kind);
void RewriteBulletin(std::string_view path, std::string_view kind);
void RankCaller();

}  // namespace scores
