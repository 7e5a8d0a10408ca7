// The fixed screens: the title screen, the main menu, the high-score view, the
// instructions, and the pager that shows a text file page by page.
#pragma once

#include <string_view>

namespace session {

void TitleScreen();
void MainMenu();
void ViewHighScores();
void ViewInstructions();
void ShowTextFile(std::string_view name, int pageLines);

}  // namespace session
