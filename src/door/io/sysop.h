// The sysop's keys and chat: function keys carried out whenever a local key is
// read, the split-screen and line chat, and repainting the caller's screen
// from a copy of the local screen.
#pragma once

#include <cstdint>
#include <string>

#include "door/io/keys.h"

namespace door::io {

// One key from the local keyboard: a character, or a cursor key. Any other
// extended key is a sysop command, carried out at once, and gives no key
// (Key{}: no character, no cursor key).
Key ReadLocalKey();
void ChatMode();
std::string SaveScreenRect(int left, int top, int right, int bottom);
void RestoreScreenRect(int left, int top, int right, int bottom, const std::string& buffer);
// Repaints rows 1-23 of both screens from a saved 80 x 25 copy.
void ResendScreen(const std::string& copy);
bool InChat();

}  // namespace door::io
