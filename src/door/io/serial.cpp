// The serial port driver: the caller's line opened for COM1-COM4 and closed
// again without hanging up, and the receive ring. Where the UART's interrupt
// handler filled the ring, a pump does: whenever the line is looked at, the
// bytes the device holds are moved into the ring with the XON/XOFF rules, as
// many as the ring has room for; the rest stay in the device, so none is lost.
#include "door/io/serial.h"

#include <string>

#include "door/setup/door_session.h"
#include "door/setup/startup.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/testing.h"

namespace door::io {

namespace {

constexpr std::size_t kRingSize = 1024;

struct SerialRecord {
  bool portOpen = false;
  std::uint8_t ring[kRingSize] = {};
  std::size_t writeIndex = 0;  // next slot the pump fills
  std::size_t readIndex = 0;   // next slot to take
  bool xoffReceived = false;
};

SerialRecord Serial;

const bool registered = platform::OnReset([] { Serial = SerialRecord{}; });

// Free slots in the ring; one slot stays empty so that full and empty differ.
std::size_t RingRoom() { return kRingSize - 1 - (Serial.writeIndex + kRingSize - Serial.readIndex) % kRingSize; }

// Moves what the line holds into the ring, as the receive interrupt did: XOFF
// sets the XOFF-received flag and XON clears it, neither is stored; any other
// byte clears the flag and is stored.
void PumpLine() {
  if (!Serial.portOpen) return;
  std::uint8_t buffer[kRingSize];
  for (;;) {
    const std::size_t room = RingRoom();
    if (room == 0) return;
    const std::size_t n = platform::LineRead(buffer, room);
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = buffer[i];
      if (door::DoorSession.XonXoffFlow == 1 && b == 0x13) {
        Serial.xoffReceived = true;
        continue;
      }
      if (door::DoorSession.XonXoffFlow == 1 && b == 0x11) {
        Serial.xoffReceived = false;
        continue;
      }
      Serial.xoffReceived = false;
      Serial.ring[Serial.writeIndex] = b;
      Serial.writeIndex = (Serial.writeIndex + 1) % kRingSize;
    }
  }
}

}  // namespace

void OpenPort(int port) {
  if (Serial.portOpen || port < 1 || port > 4) return;
  std::string error;
  if (!platform::OpenLine(port, error))
    StartupFailure(std::string("■ ERROR: Unable to open the caller's line on COM"_cp) + std::to_string(port) +
                   "!  " + error);
  Serial.portOpen = true;
  Serial.writeIndex = Serial.readIndex = 0;
  Serial.xoffReceived = false;
}

void ClosePort() {
  if (!Serial.portOpen) return;
  Serial.portOpen = false;
  platform::CloseLine();
}

void SetLineParams(std::int32_t rate, int dataBits, int parity, int stopBits) {
  if (!Serial.portOpen) return;
  SetBaudRate(rate);
  SetLineFormat(dataBits, parity, stopBits);
}

void SetBaudRate(std::int32_t rate) {
  if (rate == 0 || !Serial.portOpen) return;
  platform::LineSetSpeed(rate);
}

void SetLineFormat(int dataBits, int parity, int stopBits) {
  if (dataBits < 5 || dataBits > 8 || parity < 0 || parity > 2 || stopBits < 1 || stopBits > 2) return;
  if (!Serial.portOpen) return;
  platform::LineSetFormat(dataBits, parity, stopBits);
}

// A terminal device has no FIFO to program.
void SetFifo(int) {}

bool ByteWaiting() {
  PumpLine();
  return Serial.readIndex != Serial.writeIndex;
}

std::uint8_t ReceiveByte() {
  PumpLine();
  if (Serial.readIndex == Serial.writeIndex) return 255;
  const std::uint8_t b = Serial.ring[Serial.readIndex];
  Serial.readIndex = (Serial.readIndex + 1) % kRingSize;
  return b;
}

bool CarrierDetect() { return Serial.portOpen && platform::LineCarrier(); }

bool XoffReceived() {
  PumpLine();
  return Serial.xoffReceived;
}

// PLACEHOLDER: the flow-control waits of the transmit path come with the serial line.
void TransmitByte(std::uint8_t b) {
  if (Serial.portOpen) platform::LineWrite(b);
}

}  // namespace door::io
