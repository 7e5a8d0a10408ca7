/*
 * Appends lines to this node's log file and builds the date and time texts that stamped lines
 * start with.
 */
#include "session/log.h"

#include "door/io/door_session.h"
#include "platform/clock.h"
#include "session/config.h"
#include "support/text.h"
#include "support/textfile.h"

namespace session {

namespace {

std::string TwoDigits(int n, char fill) { return support::FitRight(std::to_string(n), 2, fill); }

}  // namespace

std::string LogFileName() { return "QORKENO." + std::to_string(door::DoorSession.NodeNumber); }

std::string LoggedName() { return support::CapitalizeWords(door::DoorSession.UserName); }

void LogLine(bool stamp, std::string_view text) {
  // With logging off, the log file is never opened or created.
  if (!GameConfig.LogOn) return;
  // Opened and closed for every line, so the log is whole up to its last line
  // even when the run is cut off.
  support::SharedText log;
  support::AssignShared(log, LogFileName());
  support::AppendShared(log);
  if (stamp)
    support::WriteLine(log, DateText() + " " + TimeText() + " " + std::string(text));
  else
    support::WriteLine(log, text);
  support::CloseShared(log);
}

std::string DateText() {
  const platform::CalendarDate d = platform::Today();
  // Month, day and two-digit year, each zero-padded, so the month sits in characters 1-2 and the
  // day in 4-5, the pieces the maintenance checks compare.
  return TwoDigits(d.month, '0') + "/" + TwoDigits(d.day, '0') + "/" + TwoDigits(d.year % 100, '0');
}

std::string TimeText() {
  const platform::TimeOfDay t = platform::Now();
  const std::string rest = ':' + TwoDigits(t.minute, '0') + ":" + TwoDigits(t.second, '0');
  // Traced: 9:05:03 gives "9:05:03 a.m.", unpadded, while 13:05:03 gives " 1:05:03 p.m.", padded
  // with a blank.
  if (t.hour == 0) return "24" + rest + " a.m.";
  if (t.hour < 12) return std::to_string(t.hour) + rest + " a.m.";
  if (t.hour == 12) return "12" + rest + " p.m.";
  return TwoDigits(t.hour - 12, ' ') + rest + " p.m.";
}

std::string BoolText(bool b) { return b ? "TRUE" : "FALSE"; }

}  // namespace session
