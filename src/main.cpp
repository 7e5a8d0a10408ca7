// QOR Keno: a Keno door for one caller at a time.
#include "door/setup/startup.h"
#include "platform/program.h"
#include "session/flow.h"

namespace {

void Run(int, char**) {
  door::DoorStartup();
  session::RunSession();
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(Run, argc, argv); }
