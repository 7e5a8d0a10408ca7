// The sysop's chat with the caller (F10): the split screen when the caller's
// terminal takes ANSI, the line chat otherwise. Both end with ESC from the
// sysop and paint both screens back as they were before.
//
// Only the sysop's keyboard gives sysop commands: the chat takes the sysop's
// keys from it alone (ReadLocalKey), so no byte from the caller's line ever
// acts as the sysop's.
#include "door/io/chat.h"

#include <string>
#include <string_view>

#include "door/io/detect.h"
#include "door/io/door_session.h"
#include "door/io/keys.h"
#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/snapshot.h"
#include "door/io/statusline.h"
#include "door/io/sysop.h"
#include "platform/clock.h"
#include "platform/color.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "platform/wait.h"
#include "support/dates.h"

namespace door::io {

using platform::Color;

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBlank = ' ';

constexpr long kStatusRefresh = 60;  // the status line is redrawn after more than this many seconds
// The longest a chat blocks between two looks at the clock (and the carrier).
constexpr int kChatWaitMs = 1000;

struct ChatRecord {
  bool inChat = false;
};

ChatRecord Chat;

const bool registered = platform::OnReset([] { Chat = ChatRecord{}; });

// CarrierDetect counts a hang-up of the line too.
bool CarrierLost() { return !CarrierDetect(); }

// Blocks until a key or a byte may be there, or the next look at the clock
// and the carrier is due.
void WaitForChatInput() {
  int ms = kChatWaitMs;
  const int carrierCheck = CallerIsRemote() ? platform::LineCarrierCheckMs() : -1;
  if (carrierCheck >= 0 && carrierCheck < ms) ms = carrierCheck;
  platform::WaitForInput(ms);
}

void SendByteText(std::uint8_t key) {
  const char c = static_cast<char>(key);
  SendText(std::string_view(&c, 1));
}

// The status line's times stay current while the chat runs: redrawn when
// more than a minute has passed since `last` (seconds of the day).
void RefreshStatusWhenDue(long& last) {
  const long now = platform::SecondsOfDay();
  if (support::SecondsSince(last, now) <= kStatusRefresh) return;
  DrawStatusLine(false);
  last = now;
}

// ---------------------------------------------------------------------------
// Split-screen chat: the sysop types in rows 1-10, the caller in rows 12-21.

struct ChatHalf {
  Color colour;    // the side's text colour, on black
  int top;         // its first row
  int end;         // the row below it: a new line reaching it scrolls the half
  int restart;     // the row typing goes on in after a scroll
  int scrollFrom;  // the first of its last four rows, which a scroll moves to its top
  int col = 1;
  int row = top;
};

// The half's last four rows move to its top, the rest is cleared.
void ScrollChatHalf(const ChatHalf& half) {
  const ScreenSnapshot before = TakeSnapshot();
  GotoXY(1, half.top);
  for (int i = 0; i < 10; ++i) SendLine("\x1b[K");
  GotoXY(1, half.top);
  SetColor(half.colour, Color::Black);
  // Each row of 80 characters wraps the cursor to the next.
  for (int row = half.scrollFrom; row <= half.scrollFrom + 3; ++row) SendText(before.Characters(row, 1, 80));
}

void NewChatLine(ChatHalf& half) {
  ++half.row;
  half.col = 1;
  if (half.row == half.end) {
    ScrollChatHalf(half);
    half.row = half.restart;
  }
  GotoXY(half.col, half.row);
}

// A key typed in column 80 (the line is full): the text carried to the next
// line. A blank carries nothing. Otherwise the last word of the line (columns
// 1-79) is erased with the blank before it and carried with the key; a line
// without a blank carries the key alone.
std::string WrapWord(std::string_view text, std::uint8_t key) {
  if (key == kBlank) return "";
  const std::size_t blank = text.find_last_of(' ');
  if (blank == std::string_view::npos) {
    SendLine("");
    return std::string(1, static_cast<char>(key));
  }
  const int s = static_cast<int>(blank) + 1;  // its column; the cursor stands in column 80
  for (int i = 0; i < 80 - s; ++i) SendText("\b \b");
  std::string carried(text.substr(blank + 1));
  carried += static_cast<char>(key);
  return carried;
}

void ChatHalfKey(ChatHalf& half, std::uint8_t key) {
  if (key == kReturn || (key == kBlank && half.col == 79)) {
    NewChatLine(half);  // the key itself is not shown
  } else if (key == kBackspace) {
    if (half.col != 1) {
      SendText("\b \b");
      --half.col;
    }
  } else if (half.col != 80) {
    SendByteText(key);
    ++half.col;
  } else {
    const std::string carried = WrapWord(TakeSnapshot().Characters(half.row, 1, 79), key);
    NewChatLine(half);
    GotoXY(1, half.row);
    SendText(carried);
    half.col = static_cast<int>(carried.size()) + 1;
  }
}

// Colour and cursor go to the side whose key comes, when it changes.
void TakeSide(const ChatHalf*& current, const ChatHalf& side) {
  if (current == &side) return;
  current = &side;
  SetColor(side.colour, Color::Black);
  GotoXY(side.col, side.row);
}

void SplitScreenChat() {
  SendText("\f");
  GotoXY(1, 11);
  SetColor(Color::Yellow, Color::Black);
  for (int i = 0; i < 80; ++i) SendText("═"_cp);
  GotoXY(33, 11);
  SendText("[");
  SetColor(Color::LightGreen, Color::Black);
  SendText(" Chat Mode ");
  SetColor(Color::Yellow, Color::Black);
  SendText("]");
  GotoXY(1, 1);
  SetColor(Color::White, Color::Black);

  ChatHalf sysop{.colour = Color::White, .top = 1, .end = 11, .restart = 5, .scrollFrom = 7};
  ChatHalf caller{.colour = Color::LightCyan, .top = 12, .end = 22, .restart = 16, .scrollFrom = 18};
  const ChatHalf* current = nullptr;
  long lastRefresh = platform::SecondsOfDay();

  for (;;) {
    if (CallerIsRemote() && CarrierLost()) EndOnCarrierLoss();
    RefreshStatusWhenDue(lastRefresh);
    if (platform::LocalKeyPending()) {
      // A sysop command is carried out here and gives no key; a cursor key
      // has no place in the chat.
      const std::uint8_t key = ReadLocalKey().ch;
      if (key == 0 || key == kFormFeed) continue;
      TakeSide(current, sysop);
      if (key == kEscape) return;
      ChatHalfKey(sysop, key);
    } else if (CallerIsRemote() && CallerKeyWaiting()) {
      // Whatever the caller types is text in the caller's half, ESC included.
      const Key key = ReadCallerKey();
      if (key.cursor != CursorKey::None || key.ch == kFormFeed) continue;
      TakeSide(current, caller);
      ChatHalfKey(caller, key.ch);
    } else {
      WaitForChatInput();
    }
  }
}

// ---------------------------------------------------------------------------
// Line chat, for a caller without ANSI: both sides type on the same lines.

// Word wrap by the local cursor: a key in column 80 moves the last word of
// the line (after a blank in columns 2-79) down to the next line.
void LineChatChar(std::uint8_t key) {
  if (platform::Screen.col != 80) {
    SendByteText(key);
    return;
  }
  const std::string line = TakeSnapshot().Characters(platform::Screen.row, 1, 79);
  const auto charAt = [&line](int col) { return line[static_cast<std::size_t>(col - 1)]; };
  int s = 0;
  for (int col = 79; col >= 2 && s == 0; --col)
    if (charAt(col) == ' ') s = col;
  if (s == 0) {
    SendByteText(key);
    return;
  }
  for (int i = 0; i < 79 - s; ++i) SendText("\b \b");
  SendLine(" ");
  for (int col = s + 1; col <= 79; ++col) SendByteText(static_cast<std::uint8_t>(charAt(col)));
  SendByteText(key);
}

// A key of either side in the line chat (the sysop's ESC never comes here).
void LineChatKey(std::uint8_t key) {
  if (key == kReturn) {
    SendLine("");
    SendLine("");
  } else if (key == kBlank || key == kBackspace) {
    SendByteText(key);
  } else {
    LineChatChar(key);
  }
}

void LineChat() {
  SetColor(Color::LightMagenta, Color::Black);
  SendLine("");
  SendLine("Chat mode entered..........");
  SendLine("");

  long lastRefresh = platform::SecondsOfDay();
  for (;;) {
    if (CallerIsRemote() && CarrierLost()) platform::EndProgram(0);
    RefreshStatusWhenDue(lastRefresh);
    if (platform::LocalKeyPending()) {
      SetColor(Color::White, Color::Black);
      const std::uint8_t key = ReadLocalKey().ch;
      if (key == 0) continue;
      if (key == kEscape) break;
      LineChatKey(key);
    } else if (CallerIsRemote() && CallerKeyWaiting()) {
      const Key key = ReadCallerKey();
      if (key.cursor != CursorKey::None) continue;
      SetColor(Color::LightCyan, Color::Black);
      LineChatKey(key.ch);
    } else {
      WaitForChatInput();
    }
  }

  Chat.inChat = false;
  SetColor(Color::LightMagenta, Color::Black);
  SendLine("");
  SendLine("Chat mode ended..........");
  platform::Sleep(1000);
}

}  // namespace

void ChatMode() {
  Chat.inChat = true;
  const ScreenSnapshot before = TakeSnapshot();
  // A caller whose terminal answers the ANSI query gets the split screen even
  // when the drop file said no graphics; the split screen cannot be drawn
  // without positioning and colour, so they are on while the chat and its
  // repaint run.
  const std::uint8_t ansiOn = DoorSession.AnsiOn;
  if (DoorSession.AnsiOn == 1 || DetectAnsi()) {
    DoorSession.AnsiOn = 1;
    SplitScreenChat();
    Chat.inChat = false;
  } else {
    LineChat();
  }
  Repaint(before);
  DoorSession.AnsiOn = ansiOn;
}

bool InChat() { return Chat.inChat; }

}  // namespace door::io
