#include "keno/calendar.h"

#include "session/state.h"

namespace keno {

void ChooseMakeUpDay() {
  // PLACEHOLDER: the real one shows the month's calendar and lets the caller
  // pick a missed day to play, or end play. Here play ends.
  session::SessionState.Done = true;
  session::SessionState.LeavePlay = true;
}

}  // namespace keno
