// The debug trace of play-status decisions and record saves, appended to the
// activity log when debugging is on.
#pragma once

#include "support/textfile.h"

namespace players {

void WritePlayStatusTrace();
void WriteSaveTrace();

// The current record, with its table of days, as the two blocks show it.
void WritePlayerSummary(support::SharedText& log);

}  // namespace players
