// Turns the bytes a terminal sends for keys into BIOS key bytes: an ordinary
// key is one byte, an extended key is 0 followed by its scan code.
//
// - The escape sequences of F6, F7, F9, F10, Home and Alt+D in their xterm,
//   VT220 and Linux console forms become extended keys with the scan codes of
//   keyboard.h. Other complete sequences (arrows, other function keys) become
//   extended keys with their BIOS scan code, or 0 when the BIOS had none; the
//   door ignores them. ESC plus a letter or digit (the terminal's Alt) is
//   Alt with that key.
// - An ESC not followed by more of a sequence within kEscapeWaitMs is the ESC
//   key; any unfinished sequence whose time is up counts as plain keys.
// - A malformed sequence is dropped: CAN or SUB cancel it, ESC starts a new one,
//   any other byte that cannot continue it ends it and then counts as itself.
//   A sequence longer than any key's (dozens of parameters) is dropped whole.
// - Enter is CR (a LF gives CR too, and the LF of a CR LF pair is dropped);
//   DEL, which terminals send for Backspace, is BS; a NUL is the extended key
//   0,3 as the BIOS gave it for Ctrl+2, never a stray extended-key prefix.
// - UTF-8 characters become their CP437 byte; a character CP437 does not have,
//   and any malformed UTF-8, is dropped.
//
// The caller's line has a decoder of its own (ForCallerLine), which knows no
// sysop key: every byte is a key as it stands (code page 437, control codes
// and all), except the escape sequences a terminal sends for keys. Of those
// the cursor keys become the extended keys Up 72, Down 80, Left 75 and Right
// 77, the keypad in application mode gives its characters, and every other
// complete sequence (function keys, a cursor-position report, ...) is dropped
// whole; ESC followed by a byte that starts no sequence is the ESC key and
// that byte. A NUL is 0,3 as above, so every 0 in its keys is an extended key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kEscapeWaitMs = 100;

// The longest escape sequence kept; a longer one is not a key.
constexpr std::size_t kMaxKeySequence = 24;

enum class KeyState : std::uint8_t {
  Ground,      // between keys
  Escape,      // after ESC
  Csi,         // after ESC "[": parameters, intermediates, final
  Ss3,         // after ESC "O": optional parameters, final
  LinuxFKey,   // after ESC "[[": the Linux console's F1-F5, one letter
  Overlong,    // a sequence too long to be a key: dropped up to its final byte
  Utf8,        // inside a multi-byte UTF-8 character
};

struct KeyDecoder {
  KeyState state = KeyState::Ground;
  std::string pending;           // the bytes of the unfinished sequence
  std::int64_t pendingSince = 0;  // when its first byte arrived
  int params[2] = {0, 0};        // the first two parameters, each at most 10000
  int separators = 0;            // ";" seen, at most 16
  bool odd = false;              // private marker, intermediate or sub-parameter
  char32_t codePoint = 0;        // UTF-8 character being assembled
  int utf8Left = 0;              // continuation bytes still expected
  char32_t utf8Min = 0;          // smallest code point of that length (no overlongs)
  bool afterCr = false;          // the last key was a CR (a LF after it is dropped)
  bool callerLine = false;       // the caller's line: cursor keys only, bytes as they are
  int waitMs = kEscapeWaitMs;    // how long an unfinished sequence waits for its rest
};

// A decoder for the caller's line whose unfinished sequences wait waitMs.
KeyDecoder ForCallerLine(int waitMs);

// The character of a keypad key in application mode (ESC "O" and this final
// byte), or -1 when the final names no keypad key.
int KeypadCharacter(unsigned char final);

// Feeds bytes received at time nowMs; appends the finished key bytes to keys.
// Bytes continue an unfinished sequence whatever time they arrive.
void DecodeKeys(KeyDecoder& decoder, std::string_view bytes, std::int64_t nowMs, std::string& keys);

// Milliseconds until an unfinished sequence counts as plain keys (0 when its
// time is up, at most the decoder's waitMs), or -1 when nothing is pending.
int DecoderDeadline(const KeyDecoder& decoder, std::int64_t nowMs);

// Ends an unfinished sequence whose time is up: an escape sequence's bytes
// become plain keys (a lone ESC is the ESC key), a cut-off UTF-8 character or
// an overlong sequence is dropped.
void FlushExpired(KeyDecoder& decoder, std::int64_t nowMs, std::string& keys);

}  // namespace platform
