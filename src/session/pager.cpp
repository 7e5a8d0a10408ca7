#include "session/pager.h"

#include <string>

#include "door/io/door_session.h"
#include "door/io/keys.h"
#include "door/io/output.h"
#include "platform/color.h"
#include "platform/files.h"
#include "session/config.h"
#include "session/log.h"
#include "session/prompts.h"
#include "support/text.h"
#include "support/textfile.h"

namespace session {

using platform::Color;

void ViewHighScores() {
  LogLine(true, "User " + LoggedName() + " viewed high scores");
  door::io::SetColor(Color::White, Color::Black);
  // The ANSI bulletin is preferred whatever the terminal: callers without
  // ANSI or RIPscrip were turned away at start-up.
  if (!GameConfig.AnsiBulletin.empty() && support::FileFound(GameConfig.AnsiBulletin))
    ShowTextFile(GameConfig.AnsiBulletin, 23);
  else if (!GameConfig.AsciiBulletin.empty() && support::FileFound(GameConfig.AsciiBulletin))
    ShowTextFile(GameConfig.AsciiBulletin, 23);
  door::io::SendText(support::FitCenter("Press a key to continue...", 79, ' '));
  door::io::ReadKey();
}

void ViewInstructions() {
  LogLine(true, "User " + LoggedName() + " viewed instructions");
  ApplyColor(Color::White, Color::Black);
  ShowTextFile("QORKENO.HLP", 21);
  door::io::SendLine("");
  door::io::SendText(support::FitCenter(" Press a key to continue...", 79, ' '));
  door::io::ReadKey();
}

void ShowTextFile(std::string_view name, int pageLines) {
  door::io::ClearScreen();
  int lineCount = 1;
  support::SharedText file;
  support::AssignShared(file, name);
  if (name.empty() || !support::FileFound(name)) {
    AskMore();
    return;
  }
  // Read-only with deny-none sharing: another node may have the file open,
  // even for writing.
  support::ResetShared(file, platform::openmode::ReadOnlyDenyNone);
  // A line that cannot be read ends the paging quietly; the error is not
  // reported to the caller.
  support::SetChecked(file, false);
  while (!support::Eof(file)) {
    const std::string line = support::ReadLineText(file);
    const bool failed = support::IoResult(file) != 0;
    door::io::SendLine(line);
    if (failed) break;
    if (++lineCount > pageLines) {
      const char answer = AskMore();
      if (answer == 'S') break;
      if (answer == 'N') pageLines = 9999;
      door::io::ClearScreen();
      lineCount = 1;
    }
  }
  support::CloseShared(file);
  support::IoResult(file);
}

}  // namespace session
