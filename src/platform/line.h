// The caller's line: COM port n is the POSIX terminal device named by the
// setting QORKENO_COMn (default /dev/ttyS0 .. /dev/ttyS3). The same setting
// also names the two other kinds of line a BBS on Linux hands to a door:
// "stdio" (the caller is standard input and output) and "fd:N" (an inherited
// descriptor, a socket or a terminal). The door's serial driver
// (door/io/serial.h) keeps the receive ring and the flow-control rules and
// reaches the line through these operations only, whatever its kind.
//
// A socket named by fd:N speaks telnet (platform/telnet.h) unless the sysop
// set QORKENO_TELNET=off: the bytes read and written here are the data, with
// the commands taken out and 255 doubled on the wire. With the telnet
// handling off the socket carries the caller's bytes as they are. With QORKENO_CHARSET=utf8 the caller's terminal gets
// UTF-8 and its UTF-8 comes back as code page 437 (platform/charset.h).
//
// A terminal line is put in raw mode with CLOCAL set (the kernel never hangs
// it up: carrier is read from the modem status) and HUPCL cleared (closing it
// never drops DTR); DTR and RTS are raised. Its modes are put back at close.
//
// Tests use the scripted line instead (platform/scripted_line.h), behind the
// same operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Opens the line of COM port `port` (1-4). Returns false and sets `error` to a
// message for the sysop (CP437: the line's name and the reason) when it
// cannot be opened.
bool OpenLine(int port, std::string& error);
bool LineOpen();
// Closes the line without hanging up: RTS dropped, DTR left on, the modes the
// device had before put back. An inherited line is left open.
void CloseLine();

// Moves up to `max` bytes that the line holds into `buffer` without waiting;
// returns how many. Bytes beyond `max` stay in the device. End of file or a
// hang-up is noted as carrier loss.
std::size_t LineRead(std::uint8_t* buffer, std::size_t max);

// How many bytes the line holds that no read has taken yet, counted before
// telnet and UTF-8 take their part (so at least as many as they give); 0 when
// the line cannot tell.
std::size_t LineBytesHeld();

// Writes one byte; false when the line cannot take it now (or has hung up).
// A byte is never half written: when its wire form (a UTF-8 character, a
// doubled 255) is taken only in part, the rest goes out before the next byte.
// A write error other than a full line (EPIPE included) is a hang-up.
bool LineWrite(std::uint8_t byte);

// Data carrier detect: DCD where the line has modem-control lines; otherwise
// whether its far side is still there (a hang-up or end of file is carrier
// loss). Clear-to-send: CTS where the line has modem-control lines, else true.
bool LineCarrier();
bool LineClearToSend();

// How long a wait may block before the carrier must be looked at again, in
// milliseconds: a carrier that shows only in the modem status (or a far side
// whose end poll() does not report) wakes no wait. -1 when a hang-up wakes
// the wait by itself.
int LineCarrierCheckMs();

// Waits on the line alone (not the sysop's keyboard) until it holds a byte or
// has hung up, a signal arrives, or ms pass (ms < 0: no limit). The sysop's
// screen is brought up to date first; SIGTERM ends the run.
void WaitLineReadable(int ms);
// Waits until the line can take a byte (or has hung up), a signal arrives or
// ms pass; true when it can. With the settable clock both waits move the
// clock instead of blocking.
bool WaitLineWritable(int ms);

// The termios speed of a rate (an unsupported rate leaves the speed alone), and
// data bits, parity (0 none, 1 even, 2 odd) and stop bits.
void LineSetSpeed(std::int32_t rate);
void LineSetFormat(int dataBits, int parity, int stopBits);

// Whether this process's descriptor `fd` can be a caller's line named by
// "fd:N": open for reading and writing, and a socket or a terminal. When it
// cannot, `reason` says why, in the words of OpenLine's message ("descriptor 5
// is not open").
bool DescriptorCanBeLine(int fd, std::string& reason);

// True when the line is standard input or output (there is then no sysop
// terminal and no local keyboard).
bool LineIsStdio();

}  // namespace platform
