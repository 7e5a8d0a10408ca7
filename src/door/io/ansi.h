// The local ANSI interpreter: draws what the door sends on the local screen,
// inside the output window (rows 1-23). It understands the sequences the door
// itself produces: cursor position and moves, clear screen, clear to end of
// line, save and restore cursor, colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door::io {

void LocalAnsiChar(std::uint8_t byte);
void ShowLocal(std::string_view text);
bool IsDigit(std::uint8_t byte);

struct ParsedNumber {
  std::uint16_t value;
  std::string_view rest;
};
ParsedNumber ParseNumber(std::string_view text);

}  // namespace door::io
