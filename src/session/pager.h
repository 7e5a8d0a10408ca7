// The pager that shows a text file page by page, and the two files a caller
// may read from the menu or in the middle of a game: the high-score bulletin
// and the instructions.
#pragma once

#include <string_view>

namespace session {

void ViewHighScores();
void ViewInstructions();
void ShowTextFile(std::string_view name, int pageLines);

}  // namespace session
