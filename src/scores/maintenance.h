// Daily and monthly maintenance at the first run of a new day or month, and
// the closing screen.
#pragma once

namespace scores {

void RunMaintenance();
void ShowCloseScreen();

}  // namespace scores
