// QOR Keno: a Keno door for one caller at a time, and the sysop's tools.
#include "door/setup/startup.h"
#include "flow/flow.h"
#include "platform/program.h"
#include "tools/tools.h"

namespace {

void Run(int, char**) {
  door::AnswerVersionOrHelp();
  if (tools::ToolRequested()) return tools::RunTool();
  door::DoorStartup();
  flow::RunSession();
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(Run, argc, argv); }
