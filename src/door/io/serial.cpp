// The serial port driver, as far as a local session needs it: opening the
// caller's line for COM1-COM4 and closing it again. The receive ring, the
// XON/XOFF rules, carrier and transmission are the stand-ins marked below.
#include "door/io/serial.h"

#include <string>

#include "door/setup/startup.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/testing.h"

namespace door::io {

namespace {

struct SerialRecord {
  bool portOpen = false;
};

SerialRecord Serial;

const bool registered = platform::OnReset([] { Serial = SerialRecord{}; });

}  // namespace

void OpenPort(int port) {
  if (Serial.portOpen || port < 1 || port > 4) return;
  std::string error;
  if (!platform::OpenLine(port, error))
    StartupFailure(std::string("■ ERROR: Unable to open the caller's line on COM"_cp) + std::to_string(port) +
                   "!  " + error);
  Serial.portOpen = true;
}

void ClosePort() {
  if (!Serial.portOpen) return;
  Serial.portOpen = false;
  platform::CloseLine();
}

// PLACEHOLDER: rate, format and FIFO are programmed with the serial line.
void SetLineParams(std::int32_t rate, int dataBits, int parity, int stopBits) {
  if (!Serial.portOpen) return;
  SetBaudRate(rate);
  SetLineFormat(dataBits, parity, stopBits);
}

// PLACEHOLDER: nothing to program until the serial line exists.
void SetBaudRate(std::int32_t) {}

// PLACEHOLDER: nothing to program until the serial line exists.
void SetLineFormat(int, int, int) {}

// PLACEHOLDER: a terminal device has no FIFO to program.
void SetFifo(int) {}

// PLACEHOLDER: no receive ring yet; nothing ever arrives.
bool ByteWaiting() { return false; }

// PLACEHOLDER: an empty ring gives 255.
std::uint8_t ReceiveByte() { return 255; }

// PLACEHOLDER: carrier is reported present until the line reports it.
bool CarrierDetect() { return true; }

// PLACEHOLDER: no XOFF can arrive without a receive ring.
bool XoffReceived() { return false; }

// PLACEHOLDER: no remote session can start yet, so no byte has anywhere to go.
void TransmitByte(std::uint8_t) {}

}  // namespace door::io
