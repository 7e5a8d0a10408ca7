#include "session/state.h"

#include "platform/testing.h"

namespace session {

SessionStateRecord SessionState;

namespace {
const bool registered = platform::OnReset([] { SessionState = SessionStateRecord{}; });
}

}  // namespace session
