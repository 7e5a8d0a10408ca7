// The serial driver: the receive ring and its XON/XOFF rules, a fast caller
// on a real pseudo-terminal, telnet and UTF-8 through the ring, the transmit
// path's flow control, the guards of the key wait (under a flood too), and
// bytes from the caller that look like sysop keys.
#include "door/io/serial.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "door/io/chat.h"
#include "door/io/keys.h"
#include "door/io/output.h"
#include "door/io/sysop.h"
#include "door/io/door_session.h"
#include "door/setup/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/charset.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/scripted_line.h"
#include "platform/telnet.h"
#include "platform/testing.h"
#include "testing/caller_pty.h"
#include "testing/door_start.h"
#include "testing/program_end.h"

namespace {

using door::DoorSession;
using namespace door::io;
using testing_end::EndOf;
using testing_pty::CallerPty;

constexpr std::string_view kCarrierMessage = "Loss of Carrier Detected!  Returning to BBS!";

// A caller at 2400 bit/s on COM1 of the scripted line, the door started now.
class SerialLine : public testing::Test {
 protected:
  void SetUp() override {
    DoorSession.BaudRate = 2400;
    DoorSession.ComPort = 1;
    DoorSession.TimeLimit = 60;
    testing_door::StartDoorNow();
    platform::SetWindow(1, 1, 80, 23);
  }
  static void OpenScripted() {
    platform::UseScriptedLine();
    OpenPort(1);
  }
  static std::string TakeRing() {
    std::string got;
    while (ByteWaiting()) got += static_cast<char>(ReceiveByte());
    return got;
  }
  static std::int64_t Now() { return platform::MonotonicMs(); }
};

TEST_F(SerialLine, RingTakesXonAndXoffAsFlowControlOnlyWhenItIsOn) {
  OpenScripted();
  platform::PushLineInput("a\x13" "b\x11" "c\x13");
  EXPECT_TRUE(XoffReceived());
  EXPECT_EQ(TakeRing(), "abc");
  EXPECT_EQ(ReceiveByte(), 255);  // empty
  platform::PushLineInput("d");
  EXPECT_FALSE(XoffReceived());  // any byte ends the XOFF
  EXPECT_EQ(TakeRing(), "d");

  DoorSession.XonXoffFlow = 0;
  platform::PushLineInput("\x13\x11");
  EXPECT_EQ(TakeRing(), "\x13\x11");
  EXPECT_FALSE(XoffReceived());
}

// 64 KiB sent at once: the ring fills, the device holds the rest, and every
// byte arrives in order (all 256 values; XON and XOFF taken out when they
// are flow control).
TEST_F(SerialLine, FastCallerLosesNothing) {
  for (const std::uint8_t flow : {0, 1}) {
    SCOPED_TRACE(flow ? "XON/XOFF on" : "XON/XOFF off");
    platform::ResetForTest();
    SetUp();
    DoorSession.XonXoffFlow = flow;
    CallerPty pty;
    ASSERT_TRUE(pty.ok());
    pty.UseAsCom(1);
    OpenPort(1);
    std::string sent;
    for (int i = 0; i < 65536; ++i) sent += static_cast<char>(i % 251 + (i / 251) % 5);
    std::string expected;
    for (char c : sent)
      if (flow == 0 || (c != '\x11' && c != '\x13')) expected += c;

    std::string got;
    std::size_t offset = 0;
    int idle = 0;
    while (got.size() < expected.size() && idle < 1000) {
      offset += pty.Send(std::string_view(sent).substr(offset));
      const std::size_t before = got.size();
      // Read only now and then, so that the ring is full while more waits.
      if (offset == sent.size() || offset % 7 == 0) got += TakeRing();
      else if (ByteWaiting()) got += static_cast<char>(ReceiveByte());
      idle = got.size() == before ? idle + 1 : 0;
    }
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "bytes lost or out of order";
    ClosePort();
  }
}

// A telnet socket to a UTF-8 caller: 64 KiB of keys with UTF-8 characters,
// doubled 255s, commands and CR NUL sent at once, read a few keys at a time
// while the ring refills in pieces of whatever size. The keys are those the
// two decoders give for the whole stream in one go: they saw the same bytes in
// the same order.
TEST_F(SerialLine, TelnetAndUtf8SeeTheBytesInOrderWhateverTheRefills) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  setenv("QORKENO_COM1", ("fd:" + std::to_string(pair[0])).c_str(), 1);
  setenv("QORKENO_CHARSET", "utf8", 1);
  OpenPort(1);
  unsetenv("QORKENO_CHARSET");
  char offers[6];
  ASSERT_EQ(read(pair[1], offers, sizeof offers), 6);

  const std::string pieces[] = {"key", "\xC3\xA9", "\xE2\x95\x94", "\xFF\xFF", "\xFF\xF1", std::string("\r\0", 2),
                                "\xFF\xFA\x18\x01\xFF\xF0", "z"};
  std::string stream;
  for (std::size_t i = 0; stream.size() < 65536; i = (i * 5 + 3) % 8) stream += pieces[i];
  std::string expected = stream;
  platform::TelnetState telnet;
  platform::Utf8Input utf8;
  std::string replies;
  auto* bytes = reinterpret_cast<std::uint8_t*>(expected.data());
  expected.resize(platform::DecodeUtf8FromLine(utf8, bytes, platform::TelnetReceive(telnet, bytes, expected.size(), replies)));
  ASSERT_EQ(write(pair[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));

  std::string got;
  for (int take = 1; got.size() < expected.size() && ByteWaiting(); take = take % 7 + 1)
    for (int i = 0; i < take && ByteWaiting(); ++i) got += static_cast<char>(ReceiveByte());
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "bytes lost or out of order";
  ClosePort();
  close(pair[0]);
  close(pair[1]);
}

TEST_F(SerialLine, ClearToSendHeldLowDropsEachByteAfterItsBudget) {
  OpenScripted();
  platform::SetScriptedClearToSend(false);
  std::int64_t start = Now();
  SendByte('a');
  // 2160 changes of the tick counter at 18.2 a second.
  EXPECT_GE(Now() - start, 118600);
  EXPECT_LE(Now() - start, 119000);
  EXPECT_EQ(platform::TakeLineOutput(), "");

  DoorSession.CtsFlow = 0;  // not honoured: sent at once
  start = Now();
  SendByte('b');
  EXPECT_EQ(platform::TakeLineOutput(), "b");
  EXPECT_EQ(Now(), start);

  DoorSession.CtsFlow = 1;  // without carrier nothing waits
  platform::SetScriptedCarrier(false);
  SendByte('c');
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(platform::TakeLineOutput(), "");
}

TEST_F(SerialLine, LineThatTakesNothingDropsTheByteAfterTheBudget) {
  OpenScripted();
  platform::SetScriptedLineFull(true);
  const std::int64_t start = Now();
  SendByte('a');
  EXPECT_GE(Now() - start, 118600);
  EXPECT_LE(Now() - start, 120000);
  platform::SetScriptedLineFull(false);
  SendText("ok");
  EXPECT_EQ(platform::TakeLineOutput(), "ok");
}

TEST_F(SerialLine, XoffHoldsOutputUntilXonOrAnyByte) {
  OpenScripted();
  platform::PushLineInput("\x13");
  platform::PushLineInputAt(600000, "\x11");  // ten minutes later
  SendByte('a');
  EXPECT_EQ(Now(), 600000);
  EXPECT_EQ(platform::TakeLineOutput(), "a");

  platform::PushLineInputAt(Now(), "\x13");
  platform::PushLineInputAt(Now() + 5000, "z");
  SendByte('b');
  EXPECT_EQ(Now(), 605000);
  EXPECT_EQ(platform::TakeLineOutput(), "b");
  EXPECT_EQ(TakeRing(), "z");  // the byte that ended it is the caller's key
}

// A caller who never sends XON holds the output only until the caller's time
// is used up: then it goes on, and the next key wait ends the call with its
// message, as a caller who never presses a key.
TEST_F(SerialLine, XoffThatNeverEndsEndsWhenTheCallersTimeIsUp) {
  DoorSession.TimeLimit = 2;
  OpenScripted();
  platform::PushLineInput("\x13");
  SendText("abc");
  EXPECT_EQ(Now(), 120000) << "held to the end of the second minute, not a moment more";
  EXPECT_EQ(platform::TakeLineOutput(), "abc");
  platform::PushLineInput("\x13");  // XOFF once more: it holds nothing now
  const auto end = EndOf([] { ReadKey(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_NE(platform::TakeLineOutput().find("Sorry, your time has expired!"), std::string::npos);
  EXPECT_LE(Now(), 121000 + 1000) << "the message is followed by its one-second pause";
}

TEST_F(SerialLine, XoffThatNeverEndsEndsWhenTheCarrierDrops) {
  OpenScripted();
  platform::PushLineInput("\x13");
  platform::SetScriptedCarrierLossAt(3600000);
  SendText("abc");
  EXPECT_EQ(Now(), 3600000);
  EXPECT_EQ(platform::TakeLineOutput(), "abc");  // written, as to a modem that has dropped the call

  // On a real line the far side's hang-up ends it.
  platform::ResetForTest();
  SetUp();
  CallerPty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseAsCom(1);
  OpenPort(1);
  ASSERT_EQ(pty.Send("\x13"), 1u);
  ASSERT_TRUE(XoffReceived());
  pty.Hangup();
  const std::int64_t start = Now();
  SendText("abc");
  EXPECT_LT(Now() - start, 2000);
}

TEST_F(SerialLine, KeyWaitEndsTheCallWhenTheCarrierDropsDuringIt) {
  OpenScripted();
  platform::SetScriptedCarrierLossAt(30000);
  const auto end = EndOf([] { ReadKey(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_FALSE(end->runTimeError);
  EXPECT_GE(Now(), 30000);
  EXPECT_LE(Now(), 31000) << "noticed only after the drop plus a second";
  EXPECT_EQ(platform::RowText(22).substr(0, kCarrierMessage.size()), kCarrierMessage);
  EXPECT_NE(platform::TakeLineOutput().find(kCarrierMessage), std::string::npos);  // sent all the same
}

// A caller who floods the line while the door takes a key every millisecond
// (as a menu that ignores them does): the guards still run. The time limit
// ends the call within a second of falling due, and a lost carrier or the
// sysop's F9 (typed on the sysop's terminal) end it at once.
TEST_F(SerialLine, FloodIsEndedByTheGuards) {
  struct Case {
    const char* name;
    int timeLimit;
    std::int64_t carrierLossAt, f9At;  // -1: never
    std::string_view message;          // "" no message
    std::int64_t from, to;             // when the run ends, with the message's pause
  };
  const std::string_view timeUp = "Sorry, your time has expired!";
  for (const Case& c : {Case{"time up", 1, -1, -1, timeUp, 61000, 62000},
                        Case{"carrier lost", 60, 30000, -1, kCarrierMessage, 30000, 30100},
                        Case{"F9", 60, -1, 30000, "", 30000, 30100}}) {
    SCOPED_TRACE(c.name);
    platform::ResetForTest();
    SetUp();
    DoorSession.TimeLimit = static_cast<std::int16_t>(c.timeLimit);
    OpenScripted();
    platform::PushLineInput(std::string(100000, 'x'));
    platform::SetScriptedCarrierLossAt(c.carrierLossAt);
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    platform::UseKeysFrom(keyboard[0]);
    int keys = 0;
    const auto end = EndOf([&] {
      for (;; ++keys) {
        if (Now() == c.f9At) {
          ASSERT_EQ(write(keyboard[1], "\x1b[20~", 5), 5);
        }
        EXPECT_EQ(ReadKey().ch, 'x');
        platform::AdvanceClock(1);
      }
    });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 0);
    EXPECT_GE(Now(), c.from);
    EXPECT_LE(Now(), c.to);
    EXPECT_GE(keys, c.from - 1000);  // the keys were taken meanwhile
    EXPECT_EQ(platform::RowText(22).substr(0, c.message.size()), c.message);
    platform::UseScriptedKeys();
    close(keyboard[0]);
    close(keyboard[1]);
  }
}

// SIGHUP from the line (a BBS that made it the controlling terminal) is
// carrier loss wherever the carrier is looked at.
TEST_F(SerialLine, HangupSignalIsCarrierLoss) {
  OpenScripted();
  platform::InstallSignalHandlers();
  EXPECT_TRUE(CarrierDetect());
  std::raise(SIGHUP);
  EXPECT_FALSE(CarrierDetect());
  const auto end = EndOf([] { ReadKey(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(platform::RowText(22).substr(0, kCarrierMessage.size()), kCarrierMessage);
}

// A pseudo-terminal whose caller hangs up while the door waits for a key, on
// the real clock: the hang-up wakes the wait, which ends the call at once.
TEST_F(SerialLine, HangupWakesTheKeyWaitOnARealLine) {
  platform::UseSystemClock();
  SetUp();
  CallerPty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseAsCom(1);
  OpenPort(1);
  std::thread caller([&pty] {
    poll(nullptr, 0, 100);  // the door is waiting by then, or about to
    pty.Hangup();
  });
  const std::int64_t start = platform::MonotonicMs();
  const auto end = EndOf([] { ReadKey(); });
  caller.join();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_LT(platform::MonotonicMs() - start, 10000);
  EXPECT_EQ(platform::RowText(22).substr(0, kCarrierMessage.size()), kCarrierMessage);
}

// Nothing the caller sends is a sysop command: the sequences terminals send
// for F6, F7, F9, F10, Home and Alt+D are dropped whole (no key of the game),
// ESC and a letter and the BIOS form of those keys (0 and the scan code) come
// back as ordinary bytes, and none of them changes anything.
TEST_F(SerialLine, CallerBytesThatLookLikeSysopKeysAreOrdinaryKeys) {
  OpenScripted();
  platform::PushLineInput("x");
  ASSERT_EQ(ReadKey().ch, 'x');  // the status line is drawn
  const std::string statusBefore = platform::RowText(24) + platform::RowText(25);
  struct Sent {
    std::string bytes, keys;
  };
  const Sent sent[] = {
      {"\x1b[17~\x1b[18~\x1b[20~\x1b[21~", ""},          // F6 F7 F9 F10 (xterm, VT220)
      {"\x1b[H\x1b[1~\x1bOH\x1b[7~", ""},                  // Home
      {"\x1b[[F", ""},                                      // Linux F6
      {"\x1b" "d", "\x1b" "d"},                             // Alt+D as ESC and the letter
      {"\xe4", "\xe4"},                                      // Alt+D as the meta bit
      {std::string("\0\x40\0\x41\0\x43\0\x44\0\x47\0\x20", 12),
       std::string("\0\x40\0\x41\0\x43\0\x44\0\x47\0\x20", 12)}};
  for (const Sent& s : sent) {
    platform::PushLineInput(s.bytes + "z");
    std::string got;
    const auto end = EndOf([&] {
      for (char key = 0; key != 'z';) {
        key = static_cast<char>(ReadKey().ch);
        got += key;
      }
    });
    EXPECT_FALSE(end.has_value()) << testing::PrintToString(s.bytes);
    EXPECT_EQ(got, s.keys + "z");
    EXPECT_EQ(DoorSession.TimeLimit, 60);
    EXPECT_EQ(DoorSession.StatusHelp, 0);
    EXPECT_FALSE(InChat());
    EXPECT_EQ(platform::RowText(24) + platform::RowText(25), statusBefore);
  }
  EXPECT_EQ(platform::TakeLineOutput(), "");  // no chat or shell screen went to the caller
}

TEST_F(SerialLine, LineThatCannotBeOpenedIsAStartUpFailure) {
  std::string console;
  platform::CaptureConsoleForTest(&console);
  setenv("QORKENO_COM2", "/nonexistent/line", 1);
  DoorSession.ComPort = 2;
  const auto end = EndOf([] { door::OpenCallerLine(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(console, "\a\a\xfe ERROR: Unable to open COM2 on /nonexistent/line: no such file or directory!\n");
  platform::CaptureConsoleForTest(nullptr);
}

}  // namespace
