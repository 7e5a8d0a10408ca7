// Terminal detection: a local session, and a remote caller's answers to the
// two queries sent together (in time, late, cut off, doubled, out of the
// blue, with keys before and after them), judged as soon as they prove it;
// the keys typed before the queries thrown away, and no byte of an answer
// ever reaching the game as a key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "door/io/detect.h"
#include "door/io/keys.h"
#include "door/io/serial.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "platform/testing.h"
#include "testing/door_start.h"

namespace {

using door::DoorSession;

constexpr std::string_view kAnsiQuery = "\x1b[6n\b \b\b \b\b \b\b \b";
constexpr std::string_view kRipQuery = "\x1b[!\b \b\b \b\b \b";
const std::string kReport = "\x1b[12;40R";
const std::string kRip = "RIPSCRIP015400";

TEST(TerminalDetection, LocalSessionHasAnsiAndNoRipWithoutAQuery) {
  const door::io::TerminalAnswers answers = door::io::DetectTerminal();
  EXPECT_TRUE(answers.ansi);
  EXPECT_FALSE(answers.rip);
  EXPECT_TRUE(door::io::DetectAnsi());
  EXPECT_FALSE(door::io::DetectRip());
  EXPECT_EQ(platform::Screen.col, 1);  // nothing shown either
  EXPECT_EQ(platform::MonotonicMs(), 0);
}

// A piece of the caller's answer: its bytes arrive at `at` ms after the
// queries, one every 10 ms.
struct Piece {
  std::int64_t at;
  std::string bytes;
};

enum class Asked { Both, Ansi, Rip };

struct Answer {
  const char* name;
  Asked asked;
  std::int32_t rate;
  std::vector<Piece> pieces;
  bool rip, ansi;
  std::int64_t decidedAt;  // ms after the queries
  std::string keys;        // what the game then reads as keys
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class RemoteDetection : public testing::TestWithParam<Answer> {};

// The keys typed ahead go, the queries go out together (RIPscrip first, on
// both screens), and the judgement comes when the answers prove it.
TEST_P(RemoteDetection, JudgesTheTerminalAsSoonAsItsAnswersProveIt) {
  const Answer& a = GetParam();
  DoorSession.BaudRate = a.rate;
  DoorSession.TimeLimit = 60;
  testing_door::StartDoorNow();
  platform::UseScriptedLine();
  door::io::OpenPort(1);
  platform::PushLineInput("typed ahead");
  std::int64_t lastByte = 0;
  for (const Piece& p : a.pieces)
    for (std::size_t i = 0; i < p.bytes.size(); ++i) {
      lastByte = p.at + 10 * static_cast<std::int64_t>(i);
      platform::PushLineInputAt(lastByte, p.bytes.substr(i, 1));
    }

  door::io::TerminalAnswers got;
  switch (a.asked) {
    case Asked::Both:
      got = door::io::DetectTerminal();
      break;
    case Asked::Ansi:
      got.ansi = door::io::DetectAnsi();
      break;
    case Asked::Rip:
      got.rip = door::io::DetectRip();
      break;
  }
  EXPECT_EQ(got.rip, a.rip);
  EXPECT_EQ(got.ansi, a.ansi);
  EXPECT_EQ(platform::MonotonicMs(), a.decidedAt);
  const std::string queries = a.asked == Asked::Both   ? std::string(kRipQuery) + std::string(kAnsiQuery)
                              : a.asked == Asked::Ansi ? std::string(kAnsiQuery)
                                                       : std::string(kRipQuery);
  EXPECT_EQ(platform::TakeLineOutput(), queries);
  EXPECT_EQ(platform::Screen.col, 1);  // the local copy wiped itself

  // Whatever came after the judgement, late or not, reaches the game only
  // as the keys a caller typed.
  platform::AdvanceClock(std::max<std::int64_t>(lastByte + 1000 - platform::MonotonicMs(), 0));
  platform::PushLineInput("z");
  std::string keys;
  for (char key = 0; key != 'z';) {
    const door::io::Key k = door::io::ReadKey();
    EXPECT_EQ(k.cursor, door::io::CursorKey::None);
    key = static_cast<char>(k.ch);
    if (key != 'z') keys += key;
  }
  EXPECT_EQ(keys, a.keys);
}

const std::string kNoise("\xff\0\x7f\x80 x", 6);

INSTANTIATE_TEST_SUITE_P(
    Door, RemoteDetection,
    testing::Values(
        // Both queries.
        Answer{"AnsiTerminal", Asked::Both, 38400, {{150, kReport}}, false, true, 220, ""},
        Answer{"BothAnswers", Asked::Both, 38400, {{200, kRip}, {340, kReport}}, true, true, 410, ""},
        Answer{"BothInOneBurst", Asked::Both, 38400, {{100, kRip + kReport}}, true, true, 310, ""},
        Answer{"Neither", Asked::Both, 38400, {}, false, false, 3000, ""},
        Answer{"NeitherBelow2400", Asked::Both, 1200, {}, false, false, 6000, ""},
        Answer{"RipOnly", Asked::Both, 9600, {{300, kRip}}, true, false, 3000, ""},
        Answer{"RipLateReportInItsSecond", Asked::Both, 9600, {{2800, kRip}, {3600, kReport}}, true, true, 3670, ""},
        Answer{"RipCutOff", Asked::Both, 9600, {{2950, "RIPS"}}, true, false, 3980, ""},
        Answer{"CutOffReport", Asked::Both, 38400, {{150, "\x1b[1"}}, false, true, 1170, ""},
        Answer{"CutOffAfterEsc", Asked::Both, 38400, {{150, "\x1b"}}, false, true, 1150, ""},
        Answer{"ReportLateAt2400", Asked::Both, 2400, {{3200, kReport}}, false, false, 3000, ""},
        Answer{"ReportInTimeAt1200", Asked::Both, 1200, {{5500, kReport}}, false, true, 5570, ""},
        Answer{"ReportTooLateAt1200", Asked::Both, 1200, {{6200, kReport}}, false, false, 6000, ""},
        Answer{"KeysBeforeTheReport", Asked::Both, 38400, {{50, "xy"}, {150, kReport}}, false, true, 220, ""},
        Answer{"ArrowBeforeTheReport", Asked::Both, 38400, {{50, "\x1b[C"}, {150, kReport}}, false, true, 220, ""},
        Answer{"KeyBeforeTheRipAnswer", Asked::Both, 38400, {{50, "x"}, {150, kRip + kReport}}, false, true, 360, ""},
        Answer{"KeysAfterTheReport", Asked::Both, 38400, {{150, kReport + "ab"}}, false, true, 220, "ab"},
        Answer{"NoiseAfterTheReport", Asked::Both, 9600, {{100, kReport + kNoise}}, false, true, 170, kNoise},
        Answer{"ReportTwice", Asked::Both, 38400, {{150, kReport + kReport}}, false, true, 220, ""},
        Answer{"ReportTwiceApart", Asked::Both, 38400, {{150, kReport}, {700, kReport}}, false, true, 220, ""},
        Answer{"NoEscapeNoReport", Asked::Both, 38400, {{150, "[12;40R"}}, false, false, 3000, ""},
        Answer{"OtherSequenceIsNoReport", Asked::Both, 9600, {{300, "\x1b[?1;2c"}}, false, false, 3000, ""},
        // The ANSI query alone (the chat's).
        Answer{"AnsiAlone", Asked::Ansi, 38400, {{150, kReport}}, false, true, 220, ""},
        Answer{"AnsiAloneNoAnswer", Asked::Ansi, 2400, {}, false, false, 3000, ""},
        Answer{"AnsiAloneRIsNoRip", Asked::Ansi, 38400, {{100, kRip + kReport}}, false, true, 310, ""},
        // The RIPscrip query alone: its answer ends with a second of silence.
        Answer{"RipAlone", Asked::Rip, 9600, {{300, kRip}}, true, false, 1430, ""},
        Answer{"RipAloneNoAnswer", Asked::Rip, 9600, {}, false, false, 3000, ""},
        Answer{"RipAloneEscapeIsNoRip", Asked::Rip, 9600, {{300, "\x1b[?1;2c"}}, false, false, 3000, ""}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// Carrier loss while waiting for an answer, or in the middle of one, ends
// the run at once with exit code 0 and no message.
TEST(RemoteDetectionCarrier, LossDuringTheWaitEndsTheRunQuietly) {
  for (bool answering : {false, true}) {
    platform::ResetForTest();
    DoorSession.BaudRate = 2400;
    platform::UseScriptedLine();
    door::io::OpenPort(1);
    if (answering) platform::PushLineInputAt(100, "\x1b[1;");
    platform::SetScriptedCarrierLossAt(answering ? 500 : 1500);
    std::optional<platform::ProgramEnd> end;
    try {
      door::io::DetectTerminal();
    } catch (const platform::ProgramEnd& e) {
      end = e;
    }
    ASSERT_TRUE(end.has_value()) << answering;
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(platform::MonotonicMs(), answering ? 500 : 1500);
    EXPECT_EQ(platform::TakeLineOutput(), std::string(kRipQuery) + std::string(kAnsiQuery));  // nothing after
  }
}

}  // namespace
