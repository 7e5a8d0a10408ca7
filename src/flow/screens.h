// The title screen and the main menu.
#pragma once

namespace flow {

// The main menu's four items.
enum class MenuItem { Play, HighScores, Instructions, Quit };

void TitleScreen();
// Draws the menu and returns the item the caller chose (P, H, I or Q, any case).
MenuItem MainMenu();

}  // namespace flow
