#include "scores/highscores.h"

#include "platform/testing.h"

namespace scores {

HighScoreRecord HighScores;

namespace {
const bool registered = platform::OnReset([] { HighScores = HighScoreRecord{}; });
}

void LoadHighScores() {
  // PLACEHOLDER: the real one reads HISCORE.DAT into HighScores, creating the
  // file with its defaults when it is missing.
  HighScores = HighScoreRecord{};
  HighScores.jackpot = 1000;
}

}  // namespace scores
