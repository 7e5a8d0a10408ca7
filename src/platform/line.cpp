#include "platform/line.h"

namespace platform {

// PLACEHOLDER until the serial line is built: no caller's line can be opened yet.
bool OpenLine(int port, std::string& error) {
  error = "COM" + std::to_string(port) + ": remote callers are not supported yet; start the door with /L";
  return false;
}

bool LineOpen() { return false; }

void CloseLine() {}

bool LineIsStdio() { return false; }

}  // namespace platform
