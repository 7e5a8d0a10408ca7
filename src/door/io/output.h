// Door output: every text goes to the local screen through the local ANSI
// interpreter and, in a remote session, to the caller's line. Colour and
// cursor positioning are ANSI sequences on both paths; a caller without ANSI
// gets plain text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/color.h"

namespace door::io {

void SendText(std::string_view text);
void SendLine(std::string_view text);
void Beep();
void SetColor(platform::Color fore, platform::Color back);  // a background of 8-15 blinks
platform::Color GetForeground();
platform::Color GetBackground();
void ClearScreen();
void GotoXY(int col, int row);
void SetLocalColor(platform::Color fore, platform::Color back);
std::string AnsiColorSequence(std::uint8_t attribute);
void SendRemote(std::string_view text);
void SendByte(std::uint8_t b);

}  // namespace door::io
