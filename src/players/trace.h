// The debug trace of play-status decisions and record saves, appended to the
// activity log when debugging is on.
#pragma once

#include "players/limits.h"
#include "support/textfile.h"

namespace players {

// The play-status block shows the verdict as the two marks the log has always
// had: "No Play Today" (not today's games) and "Done" (nothing left).
void WritePlayStatusTrace(PlayVerdict verdict);
void WriteSaveTrace();

// The current record, with its table of days, as the two blocks show it.
void WritePlayerSummary(support::SharedText& log);

}  // namespace players
