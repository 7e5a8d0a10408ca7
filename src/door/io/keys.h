// Key input and the session guards: every key the door waits for comes
// through ReadKey, which merges the sysop's keyboard and the caller's line and
// ends the call on carrier loss, three idle minutes, or no time left.
//
// A key is a character byte or a cursor key. The caller's bytes are taken as
// keys as they come, except the escape sequences a terminal sends for keys:
// the cursor keys (ESC "[" or ESC "O" and A, B, C or D) are one cursor key
// each, also when their bytes arrive in several reads, and every other such
// sequence is dropped whole. A lone ESC is the ESC key once no more of a
// sequence has come within kCallerEscapeWaitMs. Nothing from the line is ever
// a sysop command.
#pragma once

#include <cstddef>
#include <cstdint>

namespace door::io {

enum class CursorKey : std::uint8_t { None, Up, Down, Left, Right };

struct Key {
  std::uint8_t ch = 0;                 // the character; 0 for a cursor key
  CursorKey cursor = CursorKey::None;
};

// How long the rest of a caller's escape sequence is waited for: longer than
// a sequence split by a slow line (three bytes at 300 bit/s take 100 ms) or
// by the network between two reads.
constexpr int kCallerEscapeWaitMs = 250;

Key ReadKey();
bool KeyWaiting();
// How many keys have arrived and wait to be read, at most: the sysop's and the
// bytes the caller has sent (see BytesArrived). Throwing away the keys typed
// ahead takes no more than these, so that keys that keep coming (a flood)
// count as fresh ones.
std::size_t KeysArrived();

// The call ends because the caller's line is gone: "Loss of Carrier
// Detected!  Returning to BBS!" on both screens (row 23, yellow), exit code 0.
[[noreturn]] void EndOnCarrierLoss();

// The caller's keys alone, for the chat: whether a key has come or is under
// way, and the next one (a Key of character 255 when none has come).
bool CallerKeyWaiting();
Key ReadCallerKey();
// The cursor key of a BIOS scan code (72 up, 80 down, 75 left, 77 right),
// None for any other.
CursorKey CursorKeyOf(std::uint8_t scanCode);
// Forgets the caller's keys read from the line and not yet taken (and an
// unfinished sequence): the terminal detection discards what was typed.
void ForgetCallerKeys();

}  // namespace door::io
