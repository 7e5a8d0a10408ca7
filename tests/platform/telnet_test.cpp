// Telnet on a socket line: the input filter as a table (each case also cut
// at every point and fed a byte at a time), the option answers step by step,
// 255 doubled going out, and a socket named by fd:N as the line.
#include "platform/telnet.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/line.h"

namespace platform {
namespace {

// Feeds the pieces one after another, as separate reads.
std::string Receive(TelnetState& state, const std::vector<std::string>& pieces, std::string& replies) {
  std::string data;
  for (std::string piece : pieces) {
    const std::size_t n = TelnetReceive(state, reinterpret_cast<std::uint8_t*>(piece.data()), piece.size(), replies);
    EXPECT_LE(n, piece.size());
    data += piece.substr(0, n);
  }
  return data;
}

// A connection as the line starts it: the door's offers made.
TelnetState Opened() {
  TelnetState state;
  EXPECT_EQ(TelnetOpening(state), "\xFF\xFB\x01\xFF\xFB\x03");  // WILL ECHO, WILL SUPPRESS-GO-AHEAD
  return state;
}

struct FilterCase {
  const char* name;
  std::string in;
  std::string data;
  std::string replies;
};

TEST(Telnet, InputFilterKeepsTheDataWhereverTheReadsCut) {
  const std::string nul(1, '\0');
  const FilterCase cases[] = {
      {"plain text", "p 12 c", "p 12 c", ""},
      {"IAC IAC is one 255", "a\xFF\xFF" "b\xFF\xFF\xFF\xFF", "a\xFF" "b\xFF\xFF", ""},
      {"two-byte commands", "a\xFF\xF1" "b\xFF\xF9" "c\xFF\xF6\xFF\xF4" "d\xFF\xF0\xFF\x05" "e", "abcde", ""},
      {"answers to the door's offers", "\xFF\xFD\x01\xFF\xFD\x03x", "x", ""},
      {"client's own offers and requests", "\xFF\xFB\x03\xFF\xFB\x18\xFF\xFB\x1F\xFF\xFD\x18\xFF\xFD" + nul,
       "", "\xFF\xFD\x03\xFF\xFE\x18\xFF\xFE\x1F\xFF\xFC\x18\xFF\xFB" + nul},
      {"subnegotiation with IAC IAC inside", "a\xFF\xFA\x1F" + nul + "\xFF\xFF" + nul + "\x19\xFF\xF0" "b", "ab", ""},
      {"subnegotiation never closed", "\xFF\xFA\x18" "abc\xFF\xFB\x03" "d", "d", "\xFF\xFD\x03"},
      {"CR LF and CR NUL are one CR", "1\r\n2\r" + nul + "3", "1\r2\r3", ""},
      {"CR before anything else", "\rx\r\r\n\n" + nul, "\rx\r\r\n" + nul, ""},
      {"a command between CR and LF", "\r\xFF\xF1\n", "\r", ""},
      {"255 after CR", "\r\xFF\xFF\n", "\r\xFF\n", ""},
      {"only negotiation", "\xFF\xFD\x01\xFF\xFB\x03\xFF\xFA\x18\x01\xFF\xF0\xFF\xF1", "", "\xFF\xFD\x03"},
  };
  for (const FilterCase& c : cases) {
    {
      TelnetState state = Opened();
      std::string replies;
      EXPECT_EQ(Receive(state, {c.in}, replies), c.data) << c.name;
      EXPECT_EQ(replies, c.replies) << c.name;
    }
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
      TelnetState state = Opened();
      std::string replies;
      EXPECT_EQ(Receive(state, {c.in.substr(0, cut), c.in.substr(cut)}, replies), c.data) << c.name << " cut " << cut;
      EXPECT_EQ(replies, c.replies) << c.name << " cut " << cut;
    }
    TelnetState state = Opened();
    std::string replies;
    std::vector<std::string> bytes;
    for (char b : c.in) bytes.emplace_back(1, b);
    EXPECT_EQ(Receive(state, bytes, replies), c.data) << c.name << " byte by byte";
    EXPECT_EQ(replies, c.replies) << c.name << " byte by byte";
  }
}

// Each request is answered only when it changes the option's state, and a
// refusal is given once: a client repeating itself gets no answer to loop on.
TEST(Telnet, OptionsAreAnsweredOncePerChange) {
  const std::pair<std::string, std::string> steps[] = {
      {"\xFF\xFD\x01", ""},              // DO ECHO: the answer to the offer
      {"\xFF\xFD\x01", ""},              // again: nothing changes
      {"\xFF\xFE\x01", "\xFF\xFC\x01"},  // DONT ECHO: WONT ECHO
      {"\xFF\xFE\x01", ""},
      {"\xFF\xFD\x01", "\xFF\xFB\x01"},  // DO ECHO once more: WILL ECHO
      {"\xFF\xFD\x18", "\xFF\xFC\x18"},  // DO TERMINAL-TYPE: refused
      {"\xFF\xFD\x18", ""},              // once
      {"\xFF\xFB\x01", "\xFF\xFE\x01"},  // WILL ECHO from the client: refused
      {"\xFF\xFB\x01", ""},
      {"\xFF\xFB\x03", "\xFF\xFD\x03"},  // WILL SUPPRESS-GO-AHEAD: welcome
      {"\xFF\xFB\x03", ""},
      {"\xFF\xFC\x03", "\xFF\xFE\x03"},  // WONT: DONT
      {"\xFF\xFC\x03", ""},
      {"\xFF\xFC\x18", ""},              // WONT for an option never on
  };
  TelnetState state = Opened();
  for (const auto& [in, answer] : steps) {
    std::string replies;
    EXPECT_EQ(Receive(state, {in}, replies), "");
    EXPECT_EQ(replies, answer) << testing::PrintToString(in);
  }
  TelnetState declined = Opened();  // a client that declines both offers
  std::string replies;
  Receive(declined, {"\xFF\xFE\x01\xFF\xFE\x03"}, replies);
  EXPECT_EQ(replies, "");
}

TEST(Telnet, DataByte255IsDoubledGoingOut) {
  for (int b = 0; b < 256; ++b) {
    std::uint8_t wire[2] = {};
    const std::size_t n = TelnetEncode(static_cast<std::uint8_t>(b), wire);
    EXPECT_EQ(n, b == 255 ? 2u : 1u);
    EXPECT_EQ(wire[0], b);
    if (b == 255) {
      EXPECT_EQ(wire[1], 255);
    }
  }
}

// A socketpair as the line: the test holds the caller's end.
struct SocketLine {
  int door = -1, caller = -1;

  explicit SocketLine(const char* charset) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    door = pair[0];
    caller = pair[1];
    setenv("QORKENO_COM3", ("fd:" + std::to_string(door)).c_str(), 1);
    if (charset != nullptr) setenv("QORKENO_CHARSET", charset, 1);
  }
  ~SocketLine() {
    CloseLine();
    unsetenv("QORKENO_COM3");
    unsetenv("QORKENO_CHARSET");
    unsetenv("QORKENO_TELNET");
    close(door);
    close(caller);
  }

  void Send(std::string_view bytes) const { ASSERT_EQ(write(caller, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  std::string Take() const {
    std::string out;
    char buffer[256];
    for (;;) {
      const ssize_t n = recv(caller, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) return out;
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  int Unread() const {
    int n = 0;
    ioctl(door, FIONREAD, &n);
    return n;
  }
};

std::string Read(std::size_t max) {
  std::uint8_t buffer[64];
  return std::string(reinterpret_cast<const char*>(buffer), LineRead(buffer, max));
}

TEST(Telnet, SocketLineOffersFiltersAndDoubles) {
  SocketLine s(nullptr);
  std::string error;
  ASSERT_TRUE(OpenLine(3, error)) << error;
  EXPECT_EQ(s.Take(), "\xFF\xFB\x01\xFF\xFB\x03");
  for (char c : std::string("a\xFF" "b")) EXPECT_TRUE(LineWrite(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(s.Take(), "a\xFF\xFF" "b");

  // A command cut in half by the network; negotiation alone gives no byte and
  // is answered; data past what the reader has room for stays in the socket.
  s.Send("x\xFF");
  EXPECT_EQ(Read(64), "x");
  s.Send("\xFD\x18\xFF\xFB");
  EXPECT_EQ(Read(64), "");
  EXPECT_EQ(s.Take(), "\xFF\xFC\x18");  // WONT TERMINAL-TYPE
  s.Send("\x1F\xFF\xFF" "12\r" + std::string(1, '\0') + "345");
  EXPECT_EQ(Read(2), "\xFF" "1");  // WILL's option and IAC gave nothing: two more read
  EXPECT_EQ(s.Unread(), 6);
  EXPECT_EQ(Read(3), "2\r");
  EXPECT_EQ(Read(64), "345");
  EXPECT_EQ(s.Take(), "\xFF\xFE\x1F");  // DONT NAWS
  EXPECT_TRUE(LineCarrier());
}

// QORKENO_TELNET=off, for a BBS that does the telnet work on the caller's
// connection itself and hands the door a plain byte stream: no offers, every
// 255 once both ways, no command taken out or answered, CR LF as it came.
// "on", any other word and no setting keep the telnet handling.
TEST(Telnet, OffTheSocketCarriesTheBytesAsTheyAre) {
  const std::string fromCaller = std::string("\xFF\xFD\x18\xFF\xFF" "1\r\n2\r") + '\0' + "\xFF\xFA\x18\xFF\xF0";
  for (const char* setting : {"off", "OFF", "Off"}) {
    SocketLine s(nullptr);
    setenv("QORKENO_TELNET", setting, 1);
    std::string error;
    ASSERT_TRUE(OpenLine(3, error)) << error;
    for (char c : std::string("a\xFF" "b\xFF\xFB\x01")) EXPECT_TRUE(LineWrite(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(s.Take(), "a\xFF" "b\xFF\xFB\x01") << setting << ": no offers, nothing doubled";
    s.Send(fromCaller);
    EXPECT_EQ(Read(64), fromCaller) << setting;
    EXPECT_EQ(s.Take(), "") << setting << ": nothing answered";
  }
  for (const char* setting : {"on", "yes", ""}) {
    SocketLine s(nullptr);
    setenv("QORKENO_TELNET", setting, 1);
    std::string error;
    ASSERT_TRUE(OpenLine(3, error)) << error;
    EXPECT_EQ(s.Take(), "\xFF\xFB\x01\xFF\xFB\x03") << "'" << setting << "'";
  }
}

TEST(Telnet, Utf8CallerOnASocketGetsNoDoubledByte) {
  SocketLine s("utf8");
  std::string error;
  ASSERT_TRUE(OpenLine(3, error)) << error;
  s.Take();
  for (char c : std::string("\xFF\xC4\x1b[m")) EXPECT_TRUE(LineWrite(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(s.Take(), "\u00A0─\x1b[m");
  s.Send("\xC3\xFF\xFF");  // a UTF-8 lead byte, then IAC IAC: the 255 cuts the character short
  s.Send("\xA9\xE2\x96\xA0");
  EXPECT_EQ(Read(64), "??\xFE");  // and the stray A9 is one more '?'

}

}  // namespace
}  // namespace platform
