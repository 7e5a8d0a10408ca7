// The sysop's keyboard, delivered as the BIOS delivered it: an ordinary key is
// one byte; an extended key is the byte 0 followed by its scan code (F6 64,
// F7 65, F9 67, F10 68, Home 71, Alt+D 32).
//
// Keys come from one source at a time: the sysop's terminal (its bytes decoded
// by keydecode.h), standard input when it is a pipe or a file and not the
// caller's line (decoded the same way, until its end), a script (tests), or
// none. Bytes from the caller's line never come through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace scan {
constexpr std::uint8_t AltD = 32;
constexpr std::uint8_t F6 = 64;
constexpr std::uint8_t F7 = 65;
constexpr std::uint8_t F9 = 67;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t Home = 71;
}  // namespace scan

// True when a key byte can be read without waiting. Takes what the keyboard's
// descriptor holds without blocking; an escape sequence left unfinished past
// its time counts as plain keys here.
bool LocalKeyPending();

// True when a key byte already taken from the keyboard waits to be read. Unlike
// LocalKeyPending it does not look at the keyboard itself (no system call).
bool LocalKeyQueued();

// How many key bytes can be read without waiting (LocalKeyPending, counted).
std::size_t LocalKeysWaiting();

// The next key byte; waits for one when none is pending.
std::uint8_t ReadLocalByte();

// Scripted keys for tests: the bytes are delivered in order, in the BIOS form
// above (use ExtendedKey for the function keys).
void UseScriptedKeys();
void PushKeys(std::string_view bytes);
std::string_view ExtendedKey(std::uint8_t scanCode);  // "\0" + scan code
bool ScriptedKeysLeft();

// A scripted typist for tests: each string is typed when the program next
// waits for input (after it has thrown away the keys typed ahead), one string
// per wait. The observer, when set, runs at each such wait before the string
// is typed, so a test can look at the screen the caller sees.
void TypeAtWaits(std::initializer_list<std::string_view> answers);
void TypeAtWait(std::string_view answer);
void SetTypistObserver(void (*observer)());
int TypistWaits();  // waits the typist has seen
// Called by the wait: types the next string; true when it typed one.
bool TypeNextAnswer();

// No keyboard at all (a line on standard input and output): never a key.
void UseNoKeyboard();

// Keys from descriptor fd: the sysop's terminal in raw mode, or a pipe or a
// file. After its end (or when the terminal is gone) no key comes.
void UseKeysFrom(int fd);

// The descriptor the wait should watch for keys, or -1 (none, or its end seen).
int KeyboardFd();

// The keys came from a descriptor and its end has been seen: the sysop's
// terminal is gone, or the pipe of keys is used up. No key comes again.
bool KeyboardEnded();

// Milliseconds until an unfinished escape sequence counts as plain keys, or
// -1 when none is pending: the longest the wait may block.
int KeyboardDeadline();

// Forgets a half-received escape sequence (the terminal is handed to a shell).
void ForgetPartialKey();

}  // namespace platform
