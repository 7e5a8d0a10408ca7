// Screen and prompt helpers: text placed at a column and row in a colour,
// yes/no and continue prompts, pauses, numbers with commas, ordinal suffixes.
// On a RIPscrip terminal positions and colours are composed here as ANSI text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/io/keys.h"
#include "platform/color.h"

namespace session {

void PlaceCursor(int col, int row);
void ApplyColor(platform::Color fore, platform::Color back);
void PrintAt(int col, int row, platform::Color fore, platform::Color back, std::string_view text);
bool AskYesNo(std::string_view prompt, int col, int row, platform::Color textColor, platform::Color keyColor,
              platform::Color back);
char AskMore();
void PauseMs(unsigned ms);
void PauseOrKey(int ms);
// A text centred on the 79 columns of a screen line.
std::string Centered(std::string_view text);
std::string CommaNumber(std::int32_t n);
std::string OrdinalSuffix(int day);

// The colour sequence ApplyColor sends to a RIPscrip terminal.
std::string RipColorSequence(platform::Color fore, platform::Color back);

// Throws away every key typed ahead, then waits for one key and returns it,
// its character upper-cased (a-z only): how every prompt takes its answer. A
// cursor key has no character, so it answers no question asked by letter.
door::io::Key FreshKey();

}  // namespace session
