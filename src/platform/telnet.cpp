#include "platform/telnet.h"

#include "platform/settings.h"

namespace platform {

namespace {

using namespace telnet;

enum OptionState : std::uint8_t { kNo = 0, kYes, kOffered, kRefused };

// The options the door uses when asked (ECHO and SUPPRESS-GO-AHEAD it also
// offers itself), and those it lets the client use.
bool WeUse(std::uint8_t option) { return option == kEcho || option == kSuppressGoAhead || option == kBinary; }
bool TheyMayUse(std::uint8_t option) { return option == kSuppressGoAhead || option == kBinary; }

void Reply(std::string& replies, std::uint8_t verb, std::uint8_t option) {
  replies += static_cast<char>(kIac);
  replies += static_cast<char>(verb);
  replies += static_cast<char>(option);
}

// DO and DONT: whether the door is to use an option.
void AskedOfUs(TelnetState& state, bool enable, std::uint8_t option, std::string& replies) {
  std::uint8_t& s = state.ours[option];
  if (enable) {
    if (s == kOffered) {
      s = kYes;  // the answer to our offer
    } else if (s == kNo && WeUse(option)) {
      s = kYes;
      Reply(replies, kWill, option);
    } else if (s == kNo) {
      s = kRefused;
      Reply(replies, kWont, option);
    }
  } else {
    if (s == kYes) Reply(replies, kWont, option);
    if (s == kYes || s == kOffered) s = kNo;
  }
}

// WILL and WONT: whether the client is to use an option.
void OfferedByThem(TelnetState& state, bool enable, std::uint8_t option, std::string& replies) {
  std::uint8_t& s = state.theirs[option];
  if (enable) {
    if (s != kNo) return;
    s = TheyMayUse(option) ? kYes : kRefused;
    Reply(replies, s == kYes ? kDo : kDont, option);
  } else if (s == kYes) {
    s = kNo;
    Reply(replies, kDont, option);
  }
}

void Negotiate(TelnetState& state, std::uint8_t verb, std::uint8_t option, std::string& replies) {
  switch (verb) {
    case kDo: AskedOfUs(state, true, option, replies); break;
    case kDont: AskedOfUs(state, false, option, replies); break;
    case kWill: OfferedByThem(state, true, option, replies); break;
    default: OfferedByThem(state, false, option, replies); break;
  }
}

// The byte after an IAC outside a subnegotiation. True when it is data (IAC IAC).
bool Command(TelnetState& state, std::uint8_t b) {
  if (b == kIac) {
    state.parse = TelnetState::Parse::Data;
    return true;
  }
  if (b >= kWill) {
    state.verb = b;
    state.parse = TelnetState::Parse::Option;
  } else if (b == kSb) {
    state.parse = TelnetState::Parse::Sub;
  } else {
    state.parse = TelnetState::Parse::Data;  // NOP, GA, AYT... and SE or an unknown code: nothing to do
  }
  return false;
}

}  // namespace

TelnetHandling TelnetSetting() {
  return SettingWord("QORKENO_TELNET") == "off" ? TelnetHandling::Off : TelnetHandling::On;
}

std::string TelnetOpening(TelnetState& state) {
  std::string out;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead}) {
    if (state.ours[option] != kNo) continue;
    state.ours[option] = kOffered;
    Reply(out, kWill, option);
  }
  return out;
}

std::size_t TelnetReceive(TelnetState& state, std::uint8_t* bytes, std::size_t n, std::string& replies) {
  using Parse = TelnetState::Parse;
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = bytes[i];
    switch (state.parse) {
      case Parse::Data:
        if (b == kIac) {
          state.parse = Parse::Command;
        } else if (state.afterCr && (b == '\n' || b == '\0')) {
          state.afterCr = false;
        } else {
          bytes[out++] = b;
          state.afterCr = b == '\r';
        }
        break;
      case Parse::Command:
        if (Command(state, b)) {
          bytes[out++] = b;
          state.afterCr = false;
        }
        break;
      case Parse::Option:
        Negotiate(state, state.verb, b, replies);
        state.parse = Parse::Data;
        break;
      case Parse::Sub:
        if (b == kIac) state.parse = Parse::SubCommand;
        break;
      case Parse::SubCommand:
        // IAC IAC is a 255 inside the subnegotiation, IAC SE its end. Any
        // other command ends a subnegotiation the client never closed and is
        // taken as itself, so that a broken one cannot swallow the caller's
        // keys for good.
        if (b == kIac) {
          state.parse = Parse::Sub;
        } else if (b == kSe) {
          state.parse = Parse::Data;
        } else {
          Command(state, b);
        }
        break;
    }
  }
  return out;
}

std::size_t TelnetEncode(std::uint8_t byte, std::uint8_t* out) {
  out[0] = byte;
  if (byte != kIac) return 1;
  out[1] = kIac;
  return 2;
}

}  // namespace platform
