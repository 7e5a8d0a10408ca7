// The serial port driver: the caller's line opened for COM1-COM4, a receive
// ring of 1024 bytes filled by the line pump with the XON/XOFF rules, carrier
// detection, and closing without hanging up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace door::io {

// Opens the line of COM port `port` (1-4; any other port has no line).
// Returns "" when it is open (or there is none), otherwise the line's name
// and the reason it cannot be opened.
std::string OpenPort(int port);
void ClosePort();
void SetLineParams(std::int32_t rate, int dataBits, int parity, int stopBits);
void SetBaudRate(std::int32_t rate);
void SetLineFormat(int dataBits, int parity, int stopBits);
bool ByteWaiting();
std::uint8_t ReceiveByte();
// The bytes the caller has sent that wait to be taken: those in the ring and
// those the line still holds (telnet commands and UTF-8 among them give fewer
// keys).
std::size_t BytesArrived();
bool CarrierDetect();
// The XOFF-received flag the transmit path honours.
bool XoffReceived();
// Hands one byte to the caller's line with SendByte's flow control: CTS and
// the write within a budget of 2160 tick changes (the byte is dropped when it
// is used up), the caller's XOFF until the caller's time is used up; never on
// a line without carrier.
void TransmitByte(std::uint8_t b);

}  // namespace door::io
