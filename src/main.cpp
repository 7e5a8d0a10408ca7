// QOR Keno: a Keno door for one caller at a time.
#include "door/setup/startup.h"
#include "flow/flow.h"
#include "platform/program.h"

namespace {

void Run(int, char**) {
  door::DoorStartup();
  flow::RunSession();
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(Run, argc, argv); }
