// The activity log and its date and time texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "door/io/door_session.h"
#include "platform/clock.h"
#include "session/config.h"
#include "session/log.h"
#include "session/state.h"
#include "session_fixture.h"

namespace {

using namespace session;

// Each test gets a fresh game directory, with the clock at 03/07/94 9:05:09.
class Log : public session_test::GameDir {};

// Hour 0 shows as 24. Morning hours are not padded (9 gives "9:05:09"), while afternoon hours are
// padded to two columns with a space (21 gives " 9:10:05"). Hour 12 gives "p.m.".
TEST(LogTexts, TimeOfDay) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  for (const Case& c : {Case{0, 5, 9, "24:05:09 a.m."}, Case{0, 30, 0, "24:30:00 a.m."}, Case{1, 0, 0, "1:00:00 a.m."},
                        Case{9, 5, 9, "9:05:09 a.m."}, Case{11, 59, 59, "11:59:59 a.m."},
                        Case{12, 0, 0, "12:00:00 p.m."}, Case{12, 30, 0, "12:30:00 p.m."},
                        Case{13, 5, 9, " 1:05:09 p.m."}, Case{21, 10, 5, " 9:10:05 p.m."},
                        Case{23, 59, 59, "11:59:59 p.m."}}) {
    platform::UseSettableClock(1994, 3, 7, c.hour, c.minute, c.second);
    EXPECT_EQ(TimeText(), c.text) << c.hour << ":" << c.minute;
  }
}

TEST(LogTexts, DatesAndTruth) {
  // The default clock's date. The year keeps two digits, so 2005 gives "05".
  EXPECT_EQ(DateText(), "03/07/94");
  platform::UseSettableClock(2005, 1, 1, 12, 0, 0);
  EXPECT_EQ(DateText(), "01/01/05");
  platform::UseSettableClock(1999, 12, 31, 12, 0, 0);
  EXPECT_EQ(DateText(), "12/31/99");
  EXPECT_EQ(BoolText(true), "TRUE");
  EXPECT_EQ(BoolText(false), "FALSE");
}

// With LogOn left false, the log file is never created.
TEST_F(Log, NothingIsWrittenWithTheLogOff) {
  LogLine(true, "User John Smith entered QOR Keno");
  EXPECT_FALSE(std::filesystem::exists("QORKENO.1"));
}

// The file is named QORKENO.<node>. A false first argument writes the line bare; true puts the
// date and time before it. Each line ends in CRLF and is appended.
TEST_F(Log, LinesAreAppendedStampedOrBare) {
  GameConfig.LogOn = true;
  door::DoorSession.NodeNumber = 3;  // the log of node 3
  LogLine(false, std::string(63, '-'));
  LogLine(true, "User John Smith entered QOR Keno");
  EXPECT_EQ(session_test::ReadWholeFile("QORKENO.3"),
            std::string(63, '-') + "\r\n03/07/94 9:05:09 a.m. User John Smith entered QOR Keno\r\n");

  // Four hours after 9:05:09 the clock reads 13:05:09, giving " 1:05:09 p.m." and so two spaces
  // after the date.
  platform::AdvanceClock(4 * 3600 * 1000);
  LogLine(true, "User John Smith exited QOR Keno normally");
  EXPECT_EQ(session_test::ReadWholeFile("QORKENO.3"),
            std::string(63, '-') +
                "\r\n03/07/94 9:05:09 a.m. User John Smith entered QOR Keno\r\n"
                "03/07/94  1:05:09 p.m. User John Smith exited QOR Keno normally\r\n");
}

}  // namespace
