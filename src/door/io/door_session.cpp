#include "door/io/door_session.h"

#include "platform/testing.h"

namespace door {

DoorSessionRecord DoorSession;

namespace {
const bool registered = platform::OnReset([] { DoorSession = DoorSessionRecord{}; });
}

bool CallerIsRemote() { return DoorSession.BaudRate != 0; }

}  // namespace door
