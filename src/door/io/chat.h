// The sysop's chat with the caller (F10).
#pragma once

namespace door::io {

// The split-screen chat (the caller's terminal answers ANSI) or the line
// chat, until the sysop's ESC; both screens are painted back after it.
void ChatMode();
// A chat is under way (F10 does not start another).
bool InChat();

}  // namespace door::io
