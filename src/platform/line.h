// The caller's line: COM port n is the POSIX terminal device named by the
// setting QORKENO_COMn (default /dev/ttyS0 .. /dev/ttyS3). The door's serial
// driver (door/io/serial.h) keeps the receive ring and the flow-control rules
// and reaches the device through these operations only. Tests use a scripted
// line instead: bytes the caller sends are pushed in, everything sent to the
// caller is collected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Opens the line of COM port `port` (1-4). Returns false and sets `error` to a
// message for the sysop when it cannot be opened.
bool OpenLine(int port, std::string& error);
bool LineOpen();
// Closes the line without hanging up.
void CloseLine();

// Moves up to `max` bytes that the line holds into `buffer` without waiting;
// returns how many. End of file or a hang-up is noted as carrier loss.
std::size_t LineRead(std::uint8_t* buffer, std::size_t max);

// Writes one byte; false when the line cannot take it now.
bool LineWrite(std::uint8_t byte);

// Data carrier detect (or, for a line without modem-control lines, whether its
// far side is still there), and clear-to-send.
bool LineCarrier();
bool LineClearToSend();

// The termios speed of a rate (an unsupported rate leaves the speed alone), and
// data bits, parity (0 none, 1 even, 2 odd) and stop bits.
void LineSetSpeed(std::int32_t rate);
void LineSetFormat(int dataBits, int parity, int stopBits);

// True when the line is standard input and output (there is then no sysop
// terminal and no local keyboard).
bool LineIsStdio();

// The scripted line for tests.
void UseScriptedLine();
void PushLineInput(std::string_view bytes);
std::string TakeLineOutput();
void SetScriptedCarrier(bool present);
void SetScriptedClearToSend(bool clear);

}  // namespace platform
