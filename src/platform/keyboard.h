// The sysop's keyboard, delivered as the BIOS delivered it: an ordinary key is
// one byte; an extended key is the byte 0 followed by its scan code (F6 64,
// F7 65, F9 67, F10 68, Home 71, Alt+D 32). Keys come from the sysop's
// terminal, decoded by keydecode.h, or, in tests, from a script.
#pragma once

#include <cstdint>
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

// True when a key byte can be read without waiting. Looks at the terminal
// without blocking.
bool LocalKeyPending();

// The next key byte; waits for one when none is pending.
std::uint8_t ReadLocalByte();

// Scripted keys for tests: the bytes are delivered in order, in the BIOS form
// above (use ExtendedKey for the function keys).
void UseScriptedKeys();
void PushKeys(std::string_view bytes);
std::string_view ExtendedKey(std::uint8_t scanCode);  // "\0" + scan code
bool ScriptedKeysLeft();

// No keyboard at all (a line on standard input and output): never a key.
void UseNoKeyboard();

}  // namespace platform
