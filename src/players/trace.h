// The debug trace of play-status decisions and record saves, appended to the
// activity log when debugging is on.
#pragma once

namespace players {

void WritePlayStatusTrace();
void WriteSaveTrace();

}  // namespace players
