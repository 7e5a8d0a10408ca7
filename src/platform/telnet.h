// Telnet on a socket line. A BBS that hands the door the caller's TCP socket
// (DOOR32.SYS, or QORKENO_COMn=fd:N naming a socket) leaves the telnet work
// to the door; on standard input and output or a terminal the BBS does it, and
// nothing here applies. Some BBSes hand the door a socket of their own and do
// the telnet work on the caller's connection themselves (a "passthru"
// socket), and some callers come in over ssh or rlogin: there the sysop turns
// the telnet handling off with QORKENO_TELNET=off, and the socket carries the
// caller's bytes as they are, both ways.
//
// Going out, a data byte 255 is sent doubled (IAC IAC). Coming in, IAC IAC is
// one data byte 255; every other command (IAC and one of 240-249), option
// request (IAC WILL/WONT/DO/DONT option) and subnegotiation (IAC SB ... IAC
// SE) is removed before the bytes reach the receive ring, and CR LF and CR
// NUL (how a telnet client sends Enter) arrive as one CR. A command cut in
// half by the network is finished by the next read.
//
// Options: when the connection is handed over the door offers WILL ECHO and
// WILL SUPPRESS-GO-AHEAD, which puts a telnet client in character mode: each
// key is sent at once and not echoed by the client (the door echoes what it
// wants shown). The door also accepts BINARY either way when the client asks
// (it changes nothing here: 255 is doubled anyway, and CR LF and CR NUL still
// give one CR) and the client's own SUPPRESS-GO-AHEAD; it refuses every other
// option. An answer is sent only when an option's state changes, and each
// option is refused at most once, so that no exchange with a client can loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

namespace telnet {
constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kNop = 241;
constexpr std::uint8_t kGa = 249;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kIac = 255;

constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kEcho = 1;
constexpr std::uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

// The telnet side of one connection: where the parser stands in the bytes
// received so far, and the state of each option on either side.
struct TelnetState {
  enum class Parse : std::uint8_t { Data, Command, Option, Sub, SubCommand };
  Parse parse = Parse::Data;
  std::uint8_t verb = 0;  // WILL, WONT, DO or DONT waiting for its option
  bool afterCr = false;   // a CR went through: a LF or NUL right after it is part of it
  // Each option's state on the door's side (DO/DONT from the client) and on
  // the client's side (WILL/WONT): no, yes, offered and not yet answered,
  // refused.
  std::array<std::uint8_t, 256> ours{};
  std::array<std::uint8_t, 256> theirs{};
};

enum class TelnetHandling : std::uint8_t { On, Off };

// QORKENO_TELNET: "off" (any letter case) turns the telnet handling of socket
// lines off; "on", anything else and no setting leave it on.
TelnetHandling TelnetSetting();

// What the door sends when the connection is handed over (its offers).
std::string TelnetOpening(TelnetState& state);

// Takes the data out of bytes[0..n) received from the client, in place;
// returns how many data bytes are left at the front (at most n). Answers to
// the client's requests are appended to `replies`.
std::size_t TelnetReceive(TelnetState& state, std::uint8_t* bytes, std::size_t n, std::string& replies);

// Writes one data byte as it goes on the wire to `out` (room for 2 bytes);
// returns how many bytes.
std::size_t TelnetEncode(std::uint8_t byte, std::uint8_t* out);

}  // namespace platform
