// The scripted line: the caller's line of the unit tests, behind the same
// operations as the device line (line.h). Once chosen it is the line in use
// until the next reset; opening and closing it open and close it as a port.
// Bytes the caller sends are pushed in, each with the (settable) clock time
// it arrives at; everything sent to the caller is collected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The scripted line becomes the caller's line, empty, with carrier and CTS.
void UseScriptedLine();
void PushLineInput(std::string_view bytes);
// Bytes the caller sends once the (settable) clock reaches `ms`, after those
// pushed before; a wait on the line ends when they arrive.
void PushLineInputAt(std::int64_t ms, std::string_view bytes);
// Everything sent to the caller since the last call.
std::string TakeLineOutput();
void SetScriptedCarrier(bool present);
// The carrier drops once the (settable) clock reaches `ms`.
void SetScriptedCarrierLossAt(std::int64_t ms);
void SetScriptedClearToSend(bool clear);
// A full line takes no byte (its output buffer never drains).
void SetScriptedLineFull(bool full);

}  // namespace platform
