#include "scores/bulletins.h"

#include "platform/testing.h"

namespace scores {

bool BulletinsWritten = false;

namespace {
const bool registered = platform::OnReset([] { BulletinsWritten = false; });
}

void RefreshScores(std::string_view) {
  // PLACEHOLDER: the real one records the caller's day of play (unless the
  // option is "NOUSERUPDATE"), ranks the caller into the month's table, saves
  // HISCORE.DAT and rewrites both bulletin files.
}

}  // namespace scores
