// The title screen and the main menu.
#pragma once

namespace flow {

void TitleScreen();
void MainMenu();

}  // namespace flow
