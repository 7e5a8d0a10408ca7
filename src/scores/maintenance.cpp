#include "scores/maintenance.h"

#include <string>

#include "door/io/output.h"
#include "door/setup/door_session.h"
#include "session/prompts.h"
#include "support/text.h"

namespace scores {

namespace {

void CenteredAt(int row, int fore, std::string_view text) {
  session::PrintAt(1, row, fore, 0, support::FitCenter(text, 79, ' '));
}

}  // namespace

void RunMaintenance() {
  // PLACEHOLDER: the real one runs the daily pass (new money for broke
  // players) and the monthly pass (players reset, month's leader rolled into
  // the standings) when the date has changed since the last run.
}

void ShowCloseScreen() {
  // PLACEHOLDER: the real one also rewrites the bulletins here when this run
  // has not written them yet; the rest is the closing screen as it will stay.
  session::ApplyColor(15, 0);
  door::io::ClearScreen();
  CenteredAt(3, 15, "Thanks for Playing QOR Keno, " + support::CapitalizeWords(door::DoorSession.FirstName));
  CenteredAt(5, 2, "Please wait... Writing High Score Bulletins");
  CenteredAt(7, 2, "You have " + std::to_string(door::DoorSession.TimeLimit) + " Minutes Left");
  CenteredAt(10, 11, "Returning you to " + door::DoorSession.BbsName);
  session::PlaceCursor(1, 13);
}

}  // namespace scores
