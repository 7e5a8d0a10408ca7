// Daily and monthly maintenance at the first run of a new day or month, and
// the closing screen.
#pragma once

namespace scores {

// Whether the passes show their messages on the game's screen (the first
// run of a day) or do their work alone (the sysop's nightly maintenance).
enum class Progress { OnScreen, Silent };

// The passes a maintenance run did.
struct PassesDone {
  bool daily = false;
  bool monthly = false;
};

// The daily pass, then the monthly pass, each when it is due by the dates in
// HighScores (as loaded).
PassesDone RunMaintenance(Progress progress);
void ShowCloseScreen();

}  // namespace scores
