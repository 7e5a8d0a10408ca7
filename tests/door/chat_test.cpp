// The sysop's chat with a caller on the scripted line: the split screen, its
// scrolling and word wrap, the sysop's keys inside it, the repaint at its end,
// the line chat for a caller without ANSI, and the carrier.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "door/io/output.h"
#include "door/io/chat.h"
#include "door/io/sysop.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "platform/testing.h"
#include "remote_session.h"

namespace {

using door::DoorSession;
using door::io::ChatMode;
using door::io::InChat;
using platform::ExtendedKey;
using platform::RowText;
using remote_test::Picture;
namespace scan = platform::scan;

// One thing that happens while the chat waits: keys from the sysop, bytes
// from the caller, the caller's line dropping, or a minute and a second passing.
struct Step {
  enum Kind { Sysop, Caller, Hangup, MinutePasses } kind;
  std::string bytes;
};

Step Sysop(std::string_view keys) { return {Step::Sysop, std::string(keys)}; }
Step Caller(std::string_view bytes) { return {Step::Caller, std::string(bytes)}; }

struct ScriptExhausted {};

// The steps are handed out one at a time, each when the chat waits for
// input, that is once everything before it has been handled. `look` sees the
// screen before step i is delivered.
struct ChatScript {
  std::deque<Step> steps;
  std::function<void(int)> look;
  int delivered = 0;
  int waits = 0;
};

ChatScript& Script() {
  static ChatScript script;
  return script;
}

// The chat is on the screen (and not, say, the terminal query before it).
bool ChatShown() {
  if (!InChat()) return false;
  if (RowText(11).find(" Chat Mode ") != std::string::npos) return true;
  for (int row = 1; row <= 23; ++row)
    if (RowText(row).find("Chat mode entered") != std::string::npos) return true;
  return false;
}

void DeliverNextStep() {
  ChatScript& s = Script();
  if (++s.waits > 1000) throw ScriptExhausted{};  // the chat never ends: fail, do not hang
  if (!ChatShown()) return;
  if (s.look) s.look(s.delivered);
  if (s.steps.empty()) return;
  const Step step = s.steps.front();
  s.steps.pop_front();
  ++s.delivered;
  switch (step.kind) {
    case Step::Sysop:
      platform::PushKeys(step.bytes);
      break;
    case Step::Caller:
      platform::PushLineInput(step.bytes);
      break;
    case Step::Hangup:
      platform::SetScriptedCarrier(false);
      break;
    case Step::MinutePasses:
      platform::AdvanceClock(61000);
      break;
  }
}

class Chat : public testing::Test {
 protected:
  void SetUp() override {
    remote_test::StartRemoteSession(1);
    before = remote_test::PaintCallerScreen();
  }

  // Runs a chat (opened with F10 from the sysop's keyboard) through the
  // steps; how the program ended, if it did.
  std::optional<platform::ProgramEnd> RunChat(std::vector<Step> steps, std::function<void(int)> look = {}) {
    Script() = ChatScript{{steps.begin(), steps.end()}, std::move(look)};
    platform::SetTypistObserver(DeliverNextStep);
    platform::PushKeys(ExtendedKey(scan::F10));
    try {
      EXPECT_EQ(door::io::ReadLocalKey().ch, 0);
    } catch (const platform::ProgramEnd& end) {
      return end;
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the chat did not end";
    }
    EXPECT_TRUE(Script().steps.empty()) << "steps left over";
    return std::nullopt;
  }

  // A chat that the sysop ends.
  void Converse(std::vector<Step> steps, std::function<void(int)> look = {}) {
    const auto end = RunChat(std::move(steps), std::move(look));
    EXPECT_FALSE(end.has_value()) << "the program ended with " << end->code;
  }

  // A fresh start for the next case of a table.
  void Again(std::uint8_t ansiOn = 1) {
    platform::ResetForTest();
    remote_test::StartRemoteSession(ansiOn);
    before = remote_test::PaintCallerScreen();
  }

  Picture before;
};

// "S07": a line's text in the scroll tests.
std::string Label(std::string_view prefix, int n) { return std::string(prefix) + (n < 10 ? "0" : "") + std::to_string(n); }

std::string Lines(std::string_view prefix, int from, int to) {
  std::string keys;
  for (int n = from; n <= to; ++n) keys += Label(prefix, n) + "\r";
  return keys;
}

std::string Padded(std::string_view text) { return std::string(text) + std::string(80 - text.size(), ' '); }

TEST_F(Chat, SplitScreenLayout) {
  Converse({Sysop("\x1b")}, [](int step) {
    if (step != 0) return;
    EXPECT_EQ(RowText(11), std::string("════════════════════════════════[ Chat Mode ]═══════════════════════════════════"_cp));
    EXPECT_EQ(platform::CellAt(1, 11).attr, 0x0E);
    EXPECT_EQ(platform::CellAt(33, 11).attr, 0x0E);
    EXPECT_EQ(platform::CellAt(35, 11).attr, 0x0A);
    EXPECT_EQ(platform::CellAt(45, 11).attr, 0x0E);
    for (int row : {1, 10, 12, 21, 23}) EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
  });
  EXPECT_FALSE(InChat());
}

// The sysop's keys work inside the chat, except F10; the status line follows.
TEST_F(Chat, SysopKeysDuringChat) {
  std::vector<std::string> timeLeft, keyList;
  std::vector<bool> chatting;
  Converse({Sysop(ExtendedKey(scan::F6)), Sysop(ExtendedKey(scan::F6)), Sysop(ExtendedKey(scan::F6)),
           Sysop(ExtendedKey(scan::F10)), Sysop(ExtendedKey(scan::Home)), Sysop("x\x1b")},
          [&](int) {
            timeLeft.push_back(RowText(25).substr(65, 14));
            keyList.push_back(RowText(24).substr(1, 19));
            chatting.push_back(ChatShown());
          });
  ASSERT_EQ(timeLeft.size(), 6u);
  EXPECT_EQ(timeLeft[1], "Time Left : 55");
  EXPECT_EQ(timeLeft[2], "Time Left : 50");
  EXPECT_EQ(timeLeft[3], "Time Left : 45");
  EXPECT_EQ(DoorSession.TimeLimit, 45);
  EXPECT_EQ(chatting, std::vector<bool>(6, true));  // F10 opened no second chat
  EXPECT_EQ(keyList[4], "JOHN SMITH         ");
  EXPECT_EQ(keyList[5], "[F6] Take 5 Minutes");
  EXPECT_EQ(DoorSession.StatusHelp, 1);
  EXPECT_FALSE(InChat());
}

// A new line in the last row of a half moves its last four rows to its top;
// typing goes on in the fifth.
TEST_F(Chat, EachHalfScrollsAtItsEnd) {
  struct Case {
    Step::Kind side;
    const char* prefix;
    int top;
    std::uint8_t attr;
  };
  for (const Case& c : {Case{Step::Sysop, "S", 1, 0x0F}, Case{Step::Caller, "C", 12, 0x0B}}) {
    SCOPED_TRACE(c.prefix);
    Again();
    Converse({{c.side, Lines(c.prefix, 1, 10) + "X"}, Sysop("\x1b")}, [&](int step) {
      if (step != 1) return;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(RowText(c.top + i), Padded(Label(c.prefix, 7 + i))) << i;
      EXPECT_EQ(platform::CellAt(1, c.top).attr, c.attr);
      EXPECT_EQ(RowText(c.top + 4), Padded("X"));
      for (int row = c.top + 5; row <= c.top + 9; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
      EXPECT_EQ(RowText(11).substr(32, 13), "[ Chat Mode ]");
      EXPECT_EQ(platform::Screen.col, 2);
      EXPECT_EQ(platform::Screen.row, c.top + 4);
      const int other = c.top == 1 ? 12 : 1;  // the other half is untouched
      for (int row = other; row <= other + 9; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
    });
  }
}

// A full line (79 characters) and one more key; a blank in column 79.
TEST_F(Chat, WordWrap) {
  const std::string a70(70, 'a'), a78(78, 'a'), a79(79, 'a');
  struct Case {
    const char* what;
    Step::Kind side;
    std::string typed;
    std::string first, second;  // the half's first two rows
    int col;                    // where typing goes on in the second
  };
  const std::vector<Case> cases = {
      {"no blank: only the key moves down", Step::Sysop, a79 + "bc", a79, "bc", 3},
      {"the last word moves down, erased above", Step::Sysop, a70 + " bcdefghiZ", a70, "bcdefghiZ", 10},
      {"caller's half alike", Step::Caller, a70 + " bcdefghiZ", a70, "bcdefghiZ", 10},
      {"blank in column 79: new line, not shown", Step::Sysop, a78 + " b", a78, "b", 2},
      {"blank in column 80: new line, nothing erased", Step::Sysop, "x " + std::string(77, 'a') + " b",
       "x " + std::string(77, 'a'), "b", 2},
      {"backspace", Step::Sysop, "ab\bc", "ac", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Again();
    const int top = c.side == Step::Sysop ? 1 : 12;
    Converse({{c.side, c.typed}, Sysop("\x1b")}, [&](int step) {
      if (step != 1) return;
      EXPECT_EQ(RowText(top), Padded(c.first));
      EXPECT_EQ(RowText(top + 1), Padded(c.second));
      EXPECT_EQ(platform::Screen.col, c.second.empty() ? c.col : c.col);
      EXPECT_EQ(platform::Screen.row, c.second.empty() ? top : top + 1);
    });
  }
}

// The caller's ESC is text, also right after a sysop command, and no byte
// from the line is a sysop key: the sequences a terminal sends for F10, F6
// and Alt+D, and their BIOS forms.
TEST_F(Chat, CallerBytesAreOnlyText) {
  bool chatting = false;
  Converse({Caller("\x1b"), Caller("hi"), Caller("\x1b[21~\x1b[17~\x1b" "d"), Caller(std::string("\0\x40\0\x20\0\x44", 6)),
            Sysop(ExtendedKey(scan::F6)), Caller("\x1b"), Sysop("\x1b")},
           [&](int step) {
             if (step == 2) {
               EXPECT_NE(RowText(12).find("hi"), std::string::npos) << RowText(12);
             }
             if (step == 6) chatting = ChatShown();
           });
  EXPECT_TRUE(chatting);
  EXPECT_EQ(DoorSession.TimeLimit, 55);
  EXPECT_FALSE(InChat());
}

// After the chat both screens show what they showed before it, cursor and
// colour included, with a colour sequence only where the colour changes.
TEST_F(Chat, RepaintsTheScreenAsItWas) {
  Converse({Sysop("Hello there"), Caller("hi\rsysop"), Sysop("\rbye"), Sysop("\x1b")});
  EXPECT_EQ(remote_test::RepaintDifference(before.cells), "");
  EXPECT_EQ(platform::WindowX(), before.col);
  EXPECT_EQ(platform::WindowY(), before.row);
  EXPECT_EQ(platform::Screen.attr, before.attr);

  const std::string line = platform::TakeLineOutput();
  remote_test::ReplayOnto(before, line);
  EXPECT_EQ(remote_test::RepaintDifference(before.cells), "") << "on the caller's screen";
  EXPECT_EQ(platform::WindowX(), before.col);
  EXPECT_EQ(platform::WindowY(), before.row);
  EXPECT_EQ(platform::Screen.attr, before.attr);

  // The repaint: from the clear to the end, one sequence per change of colour
  // in reading order (the first cell's included), and the colour once more.
  const std::string repaint = line.substr(line.rfind("\x1b[2J"));
  int changes = 0;
  std::uint8_t last = 0;
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= (row == 23 ? 78 : 80); ++col) {
      const std::uint8_t attr = before.cells.At(col, row).attr;
      if (attr != last) ++changes, last = attr;
    }
  int sequences = 0;
  for (std::size_t at = repaint.find("\x1b[0"); at != std::string::npos; at = repaint.find("\x1b[0", at + 1)) ++sequences;
  EXPECT_EQ(sequences, changes + 1);
  EXPECT_TRUE(repaint.ends_with(" \b\x1b[7;40H")) << testing::PrintToString(repaint.substr(repaint.size() - 20));
}

// A caller without ANSI whose terminal does not answer the query.
TEST_F(Chat, LineChatWithoutAnsi) {
  Again(0);
  door::io::ClearScreen();
  door::io::SendLine("Welcome to the game");
  door::io::SendText("Your choice? ");
  platform::TakeLineOutput();
  const Picture plain = remote_test::TakePicture();

  const std::string a70(70, 'a');
  int chatRow = 0;
  Converse({Sysop("hi"), Caller(" yo\r"), Sysop(a70 + " bcdefghiZ"), Sysop("\x1b")}, [&](int step) {
    if (step == 0) {
      for (int row = 1; row <= 23; ++row)
        if (RowText(row).starts_with("Chat mode entered..........")) chatRow = row;
      EXPECT_GT(chatRow, 0);
    }
    if (step == 3) {
      EXPECT_EQ(RowText(chatRow + 2), Padded("hi yo"));
      EXPECT_EQ(RowText(chatRow + 4), Padded(a70 + " "));
      EXPECT_EQ(RowText(chatRow + 5), Padded("bcdefghiZ"));
    }
  });

  const std::string line = platform::TakeLineOutput();
  constexpr std::string_view endedText = "\r\nChat mode ended..........\r\n";
  const std::size_t ended = line.find(endedText);
  ASSERT_NE(ended, std::string::npos) << testing::PrintToString(line);
  const std::size_t entered = line.find("\r\nChat mode entered..........\r\n\r\n");
  ASSERT_NE(entered, std::string::npos);
  EXPECT_EQ(line.find('\x1b', entered), std::string::npos) << "no colour or cursor sequence";
  EXPECT_EQ(line.substr(ended + endedText.size(), 1), "\f");
  EXPECT_TRUE(line.ends_with(" \b"));

  remote_test::ReplayOnto(plain, line);
  EXPECT_EQ(RowText(1), Padded("Welcome to the game"));
  EXPECT_EQ(RowText(2), Padded("Your choice?"));
  EXPECT_EQ(DoorSession.AnsiOn, 0);
}

// A caller whose drop file said no graphics but whose terminal answers the
// query gets the split screen, with ANSI on while it lasts, and the screen
// repainted with the cursor back where it was.
TEST_F(Chat, SplitScreenForATerminalThatAnswers) {
  Again(0);
  door::io::SendLine("Welcome to the game");
  door::io::SendText("Your choice? ");
  platform::TakeLineOutput();
  const Picture plain = remote_test::TakePicture();
  platform::PushLineInputAt(platform::MonotonicMs() + 500, "\x1b[12;14R");  // the cursor-position report

  std::uint8_t ansiInChat = 0;
  Converse({Sysop("hi"), Sysop("\x1b")}, [&](int step) {
    if (step == 1) {
      ansiInChat = DoorSession.AnsiOn;
      EXPECT_EQ(RowText(1), Padded("hi"));
    }
  });
  EXPECT_EQ(ansiInChat, 1);
  EXPECT_EQ(DoorSession.AnsiOn, 0);
  const std::string line = platform::TakeLineOutput();
  EXPECT_TRUE(line.starts_with("\x1b[6n")) << testing::PrintToString(line.substr(0, 20));
  remote_test::ReplayOnto(plain, line);
  EXPECT_EQ(remote_test::RepaintDifference(plain.cells), "") << "on the caller's screen";
  EXPECT_EQ(platform::WindowX(), plain.col);
  EXPECT_EQ(platform::WindowY(), plain.row);
}

// Both chats keep the status line's times current.
TEST_F(Chat, StatusLineKeepsTime) {
  for (std::uint8_t ansi : {1, 0}) {
    SCOPED_TRACE(ansi);
    Again(ansi);
    std::string timeOn;
    Converse({{Step::MinutePasses, ""}, Sysop("a"), Sysop("\x1b")}, [&](int step) {
      if (step == 2) timeOn = RowText(24).substr(65, 14);
    });
    EXPECT_EQ(timeOn, "Time On  :   1");
  }
}

// A lost carrier ends the chat and the call with exit code 0: the split
// screen with the key wait's message, the line chat silently.
TEST_F(Chat, CarrierLossEndsTheCall) {
  for (std::uint8_t ansi : {1, 0}) {
    SCOPED_TRACE(ansi);
    Again(ansi);
    const auto end = RunChat({Sysop("abc"), {Step::Hangup, ""}});
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(platform::TakeLineOutput().find("Loss of Carrier") != std::string::npos, ansi == 1);
  }
}

}  // namespace
