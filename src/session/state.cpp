/*
 * Defines the one session record that every module shares, and registers a reset hook that
 * restores its default values.
 */
#include "session/state.h"

#include "platform/testing.h"
#include "support/text.h"

namespace session {

SessionStateRecord SessionState;

namespace {
const bool registered = platform::OnReset([] { SessionState = SessionStateRecord{}; });
}

int TodayDay() { return support::TextToInt(SessionState.TodayText.substr(3, 2)); }

}  // namespace session
