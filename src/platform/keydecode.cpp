#include "platform/keydecode.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr int kParamCap = 10000;  // a parameter this large names no key
constexpr int kSeparatorCap = 16;

// BIOS scan codes of the keys a terminal can send (0: the BIOS had none).
namespace bios {
constexpr std::uint8_t CtrlTwo = 3, ShiftTab = 15;
constexpr std::uint8_t F1 = 59, F6 = 64, F11 = 133, F12 = 134;
constexpr std::uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                       PageDown = 81, Insert = 82, Delete = 83;
constexpr std::uint8_t None = 0;
}  // namespace bios

void Key(KeyDecoder& d, std::string& keys, char key) {
  keys += key;
  d.afterCr = key == '\r';
}

void Extended(KeyDecoder& d, std::string& keys, std::uint8_t scan) {
  keys += '\0';
  keys += static_cast<char>(scan);
  d.afterCr = false;
}

// Alt with a letter or a digit, as the BIOS reported it.
std::uint8_t AltScan(unsigned char c) {
  static constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return bios::None;
}

void Begin(KeyDecoder& d, KeyState state, unsigned char b, std::int64_t nowMs) {
  d.state = state;
  d.pending.assign(1, static_cast<char>(b));
  d.pendingSince = nowMs;
  d.params[0] = d.params[1] = 0;
  d.separators = 0;
  d.odd = false;
}

void Drop(KeyDecoder& d) {
  d.state = KeyState::Ground;
  d.pending.clear();
}

// A parameter byte of a CSI or SS3 sequence: digits and ";" are counted with
// bounds, the rest only mark the sequence as one that names no key.
void Parameter(KeyDecoder& d, unsigned char b) {
  if (b >= '0' && b <= '9') {
    if (d.separators < 2) {
      int& p = d.params[d.separators];
      p = std::min(p * 10 + (b - '0'), kParamCap);
    }
  } else if (b == ';') {
    d.separators = std::min(d.separators + 1, kSeparatorCap);
  } else {
    d.odd = true;  // ":" sub-parameters, "<=>?" private markers, intermediates
  }
}

// The key of a complete CSI sequence: ESC "[" params final.
std::uint8_t CsiScan(const KeyDecoder& d, unsigned char final) {
  const bool modified = d.separators >= 1 && d.params[1] > 1;
  if (d.odd || d.separators >= 2 || modified) return bios::None;
  const int p = d.params[0];
  if (final == '~') {
    switch (p) {
      case 1: case 7: return bios::Home;
      case 2: return bios::Insert;
      case 3: return bios::Delete;
      case 4: case 8: return bios::End;
      case 5: return bios::PageUp;
      case 6: return bios::PageDown;
      case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint8_t>(bios::F1 + p - 11);
      case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint8_t>(bios::F6 + p - 17);
      case 23: return bios::F11;
      case 24: return bios::F12;
      default: return bios::None;
    }
  }
  if (p > 1) return bios::None;
  switch (final) {
    case 'A': return bios::Up;
    case 'B': return bios::Down;
    case 'C': return bios::Right;
    case 'D': return bios::Left;
    case 'H': return bios::Home;
    case 'F': return bios::End;
    case 'P': case 'Q': case 'R': case 'S': return static_cast<std::uint8_t>(bios::F1 + (final - 'P'));
    case 'Z': return bios::ShiftTab;
    default: return bios::None;
  }
}

// A complete SS3 sequence: ESC "O" final (the VT100 function keys and
// cursor keys, and the keypad in application mode, which gives its characters).
void Ss3Key(KeyDecoder& d, unsigned char final, std::string& keys) {
  if (d.odd || d.separators > 0 || d.params[0] > 1) return Extended(d, keys, bios::None);
  const int keypad = KeypadCharacter(final);
  if (keypad >= 0) return Key(d, keys, static_cast<char>(keypad));
  switch (final) {
    case 'P': case 'Q': case 'R': case 'S':
      return Extended(d, keys, static_cast<std::uint8_t>(bios::F1 + (final - 'P')));
    case 'A': return Extended(d, keys, bios::Up);
    case 'B': return Extended(d, keys, bios::Down);
    case 'C': return Extended(d, keys, bios::Right);
    case 'D': return Extended(d, keys, bios::Left);
    case 'H': return Extended(d, keys, bios::Home);
    case 'F': return Extended(d, keys, bios::End);
    default: return Extended(d, keys, bios::None);
  }
}

// On the caller's line a complete sequence is a key only when it is a cursor
// key or a keypad character; every other one is dropped whole.
void CallerSequence(KeyDecoder& d, bool csi, unsigned char final, std::string& keys) {
  std::string key;
  if (csi)
    Extended(d, key, CsiScan(d, final));
  else
    Ss3Key(d, final, key);
  if (key.size() == 1) return Key(d, keys, key[0]);  // a keypad character
  const auto scan = static_cast<std::uint8_t>(key[1]);
  if (scan == bios::Up || scan == bios::Down || scan == bios::Left || scan == bios::Right) keys += key;
  d.afterCr = false;
}

// A byte between keys on the caller's line: itself, but ESC may start a
// sequence and NUL is given as Ctrl+2 so that a 0 always starts an extended key.
void CallerGroundByte(KeyDecoder& d, unsigned char b, std::int64_t nowMs, std::string& keys) {
  if (b == kEsc)
    Begin(d, KeyState::Escape, b, nowMs);
  else if (b == 0)
    Extended(d, keys, bios::CtrlTwo);
  else
    Key(d, keys, static_cast<char>(b));
}

void GroundByte(KeyDecoder& d, unsigned char b, std::int64_t nowMs, std::string& keys) {
  if (b == kEsc) {
    Begin(d, KeyState::Escape, b, nowMs);
    d.afterCr = false;
  } else if (b == 0) {
    Extended(d, keys, bios::CtrlTwo);  // never a bare extended-key prefix
  } else if (b == '\n') {
    if (!d.afterCr) Key(d, keys, '\r');
    d.afterCr = false;  // a LF ends a CR LF pair, or is Enter itself
  } else if (b == 0x7F) {
    Key(d, keys, '\b');
  } else if (b < 0x80) {
    Key(d, keys, static_cast<char>(b));
  } else if (b >= 0xC2 && b <= 0xF4) {
    Begin(d, KeyState::Utf8, b, nowMs);
    d.utf8Left = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    d.codePoint = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
    d.utf8Min = b < 0xE0 ? 0x80 : b < 0xF0 ? 0x800 : 0x10000;
    d.afterCr = false;
  } else {
    d.afterCr = false;  // a stray continuation byte or an invalid lead byte
  }
}

// One byte in the current state. Returns false when the byte ended a
// malformed sequence and must be looked at again as the start of a key.
bool Step(KeyDecoder& d, unsigned char b, std::int64_t nowMs, std::string& keys) {
  switch (d.state) {
    case KeyState::Ground:
      if (d.callerLine)
        CallerGroundByte(d, b, nowMs, keys);
      else
        GroundByte(d, b, nowMs, keys);
      return true;

    case KeyState::Escape:
      if (b == '[' || b == 'O') {
        d.state = b == '[' ? KeyState::Csi : KeyState::Ss3;
        d.pending += static_cast<char>(b);
      } else if (b == kEsc) {  // ESC key, and the second ESC may start a sequence
        Key(d, keys, kEsc);
        Begin(d, KeyState::Escape, b, nowMs);
      } else if (b == kCan || b == kSub) {
        Drop(d);
      } else if (b >= 0x20 && b < 0x7F && !d.callerLine) {  // the terminal's Alt: ESC and the key
        Drop(d);
        Extended(d, keys, AltScan(b));
      } else {  // ESC then a control or non-ASCII byte (on the caller's line any byte): two keys
        Drop(d);
        Key(d, keys, kEsc);
        return false;
      }
      return true;

    case KeyState::Csi:
    case KeyState::Ss3:
      if (b >= 0x20 && b <= 0x3F) {
        Parameter(d, b);
        d.pending += static_cast<char>(b);
        if (d.pending.size() > kMaxKeySequence) {
          d.state = KeyState::Overlong;
          d.pending.clear();
        }
      } else if (b >= 0x40 && b <= 0x7E) {
        const bool csi = d.state == KeyState::Csi;
        if (csi && b == '[' && d.pending.size() == 2) {  // ESC "[[": Linux console F1-F5
          d.state = KeyState::LinuxFKey;
          d.pending += static_cast<char>(b);
          return true;
        }
        Drop(d);
        if (d.callerLine)
          CallerSequence(d, csi, b, keys);
        else if (csi)
          Extended(d, keys, CsiScan(d, b));
        else
          Ss3Key(d, b, keys);
      } else {  // cancelled (CAN, SUB) or broken off by a byte that cannot continue it
        Drop(d);
        return b == kCan || b == kSub;
      }
      return true;

    case KeyState::LinuxFKey:
      Drop(d);
      if (d.callerLine && b >= 0x40 && b <= 0x7E) {
        return true;  // a function key: no key on the caller's line
      } else if (b >= 'A' && b <= 'E') {
        Extended(d, keys, static_cast<std::uint8_t>(bios::F1 + (b - 'A')));
      } else if (b >= 0x40 && b <= 0x7E) {
        Extended(d, keys, bios::None);
      } else {
        return b == kCan || b == kSub;
      }
      return true;

    case KeyState::Overlong:
      if (b >= 0x20 && b <= 0x3F) return true;
      Drop(d);
      return (b >= 0x40 && b <= 0x7E) || b == kCan || b == kSub;

    case KeyState::Utf8:
      if ((b & 0xC0) != 0x80) {  // cut off: the character is dropped
        Drop(d);
        return false;
      }
      d.codePoint = (d.codePoint << 6) | (b & 0x3F);
      if (--d.utf8Left > 0) return true;
      Drop(d);
      if (d.codePoint >= d.utf8Min && d.codePoint <= 0x10FFFF) {
        const int byte = Cp437FromCodePoint(d.codePoint);
        if (byte > 0) Key(d, keys, static_cast<char>(byte));
      }
      return true;
  }
  return true;
}

}  // namespace

void DecodeKeys(KeyDecoder& decoder, std::string_view bytes, std::int64_t nowMs, std::string& keys) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!Step(decoder, b, nowMs, keys)) Step(decoder, b, nowMs, keys);
  }
}

int DecoderDeadline(const KeyDecoder& decoder, std::int64_t nowMs) {
  if (decoder.state == KeyState::Ground) return -1;
  const std::int64_t left = decoder.pendingSince + decoder.waitMs - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, decoder.waitMs));
}

KeyDecoder ForCallerLine(int waitMs) {
  KeyDecoder decoder;
  decoder.callerLine = true;
  decoder.waitMs = waitMs;
  return decoder;
}

int KeypadCharacter(unsigned char final) {
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'M': return '\r';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return -1;
  }
}

void FlushExpired(KeyDecoder& decoder, std::int64_t nowMs, std::string& keys) {
  if (DecoderDeadline(decoder, nowMs) != 0) return;
  switch (decoder.state) {
    case KeyState::Escape:
    case KeyState::Csi:
    case KeyState::Ss3:
    case KeyState::LinuxFKey:
      // Only ESC and printable ASCII can be pending here.
      for (const char c : decoder.pending) Key(decoder, keys, c);
      break;
    case KeyState::Ground:
    case KeyState::Overlong:
    case KeyState::Utf8:
      break;
  }
  Drop(decoder);
}

}  // namespace platform
