// The serial port driver: the caller's line opened for COM1-COM4 and closed
// again without hanging up, and the receive ring. Where the UART's interrupt
// handler filled the ring, a pump does: whenever the line is looked at, the
// bytes the device holds are moved into the ring with the XON/XOFF rules, as
// many as the ring has room for; the rest stay in the device, so none is lost.
//
// Taking keys refills the ring only once it has drained below a level, as a
// UART with a FIFO interrupts only at its trigger level: a caller who sends
// faster than the door reads costs one read for hundreds of keys, not one a
// key. The transmit path always pumps what there is room for, so the caller's
// XOFF holds output as soon as the ring has room to see it.
#include "door/io/serial.h"

#include <algorithm>
#include <string>

#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/testing.h"

namespace door::io {

namespace {

constexpr std::size_t kRingSize = 1024;
constexpr std::size_t kRefillLevel = kRingSize / 2;  // keys refill the ring below this many bytes
constexpr std::uint8_t kXon = 0x11;
constexpr std::uint8_t kXoff = 0x13;
constexpr long kTransmitBudget = 2160;  // tick changes, about 119 seconds
constexpr unsigned kTickMs = 55;        // one change of the tick counter, rounded up

struct SerialRecord {
  bool portOpen = false;
  std::uint8_t ring[kRingSize] = {};
  std::size_t writeIndex = 0;  // next slot the pump fills
  std::size_t readIndex = 0;   // next slot to take
  bool xoffReceived = false;
  bool lineDrained = false;  // the last pump read all the line held
};

SerialRecord Serial;

const bool registered = platform::OnReset([] { Serial = SerialRecord{}; });

// Bytes in the ring, and free slots; one slot stays empty so that full and
// empty differ.
std::size_t RingCount() { return (Serial.writeIndex + kRingSize - Serial.readIndex) % kRingSize; }
std::size_t RingRoom() { return kRingSize - 1 - RingCount(); }

void Store(std::uint8_t b) {
  Serial.ring[Serial.writeIndex] = b;
  Serial.writeIndex = (Serial.writeIndex + 1) % kRingSize;
}

// The receive interrupt's rule for one byte: XOFF sets the XOFF-received
// flag and XON clears it, neither is stored; any other byte clears the flag
// and is stored. True when the byte is to be stored.
bool TakeReceived(std::uint8_t b) {
  if (door::DoorSession.XonXoffFlow == 1 && b == kXoff) {
    Serial.xoffReceived = true;
    return false;
  }
  if (door::DoorSession.XonXoffFlow == 1 && b == kXon) {
    Serial.xoffReceived = false;
    return false;
  }
  Serial.xoffReceived = false;
  return true;
}

// Moves what the line holds into the ring, as many bytes as there is room for.
// An XOFF is never left behind a full ring with its flag set: it is not
// stored, so the ring still has room when the flag is set, and the next byte
// the caller sends can always be taken to end it.
// Notes whether the line had nothing more to give.
void PumpLine() {
  if (!Serial.portOpen) return;
  std::uint8_t buffer[kRingSize];
  for (;;) {
    const std::size_t room = RingRoom();
    Serial.lineDrained = false;
    if (room == 0) return;
    const std::size_t n = platform::LineRead(buffer, room);
    Serial.lineDrained = n == 0;
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i)
      if (TakeReceived(buffer[i])) Store(buffer[i]);
  }
}

// The pump as taking keys runs it: only once the ring has drained below its
// level, and when the last pump found the line with nothing more, only once
// the ring is empty (the bytes that come meanwhile wait in the device, as
// they wait in a UART's FIFO below its trigger level).
void RefillRing() {
  const std::size_t count = RingCount();
  if (count >= kRefillLevel || (count > 0 && Serial.lineDrained)) return;
  PumpLine();
}

// The 2160 tick changes shared by the transmit waits of one byte.
struct TickBudget {
  long left = kTransmitBudget;
  std::uint16_t last = platform::BiosTicks();

  // Counts the tick changes since the last look; false when none is left.
  bool Spend() {
    const std::uint16_t now = platform::BiosTicks();
    left -= static_cast<std::uint16_t>(now - last);
    last = now;
    return left > 0;
  }
  int Ms() const { return static_cast<int>(std::max(left, 0L) * kTickMs); }
};

// Blocks while the caller's XOFF holds output: ends on XON or any other
// byte, when carrier drops, or once the caller's time is used up (the output
// then goes on, so that the next key wait ends the call with its message
// instead of a caller who never sends XON keeping the node). Only the line
// is watched, so a key the sysop has typed meanwhile cannot make the wait
// spin; it wakes when the minutes left change.
void WaitWhileXoff() {
  PumpLine();
  while (Serial.xoffReceived && CarrierDetect() && door::MinutesLeft() >= 1) {
    int ms = static_cast<int>(door::SecondsToNextMinute() * 1000);
    const int carrierCheck = platform::LineCarrierCheckMs();
    if (carrierCheck >= 0) ms = std::min(ms, carrierCheck);
    platform::WaitLineReadable(ms);
    PumpLine();
  }
}

}  // namespace

std::string OpenPort(int port) {
  if (Serial.portOpen || port < 1 || port > 4) return "";
  std::string error;
  if (!platform::OpenLine(port, error)) return error;
  Serial.portOpen = true;
  Serial.writeIndex = Serial.readIndex = 0;
  Serial.xoffReceived = false;
  Serial.lineDrained = false;
  return "";
}

// Nothing to hand back but the line itself: no FIFO, interrupt vector or
// controller mask exists here. RTS drops, DTR stays on.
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

bool ByteWaiting() {
  RefillRing();
  return Serial.readIndex != Serial.writeIndex;
}

std::uint8_t ReceiveByte() {
  RefillRing();
  if (Serial.readIndex == Serial.writeIndex) return 255;
  const std::uint8_t b = Serial.ring[Serial.readIndex];
  Serial.readIndex = (Serial.readIndex + 1) % kRingSize;
  return b;
}

std::size_t BytesArrived() { return RingCount() + (Serial.portOpen ? platform::LineBytesHeld() : 0); }

// DCD, or the far side still there; a SIGHUP from the line counts as its loss.
bool CarrierDetect() { return Serial.portOpen && platform::LineCarrier() && !platform::HangupReceived(); }

bool XoffReceived() {
  PumpLine();
  return Serial.xoffReceived;
}

// One byte to the caller with the flow control of the transmit path: CTS
// within the budget, the caller's XOFF until the caller's time is up, then
// one write, waiting within the same budget while the line cannot take it. A
// byte that times out is dropped. Without carrier no wait holds the byte: it
// could never arrive, and waiting for it would hold the door for two minutes
// a byte.
void TransmitByte(std::uint8_t b) {
  if (!Serial.portOpen) return;
  TickBudget budget;
  if (door::DoorSession.CtsFlow == 1) {
    while (!platform::LineClearToSend()) {
      if (!CarrierDetect() || !budget.Spend()) return;
      platform::Sleep(kTickMs);
    }
  }
  if (door::DoorSession.XonXoffFlow == 1) WaitWhileXoff();
  while (!platform::LineWrite(b)) {
    if (!CarrierDetect() || !budget.Spend()) return;
    int ms = budget.Ms();
    const int check = platform::LineCarrierCheckMs();
    if (check >= 0) ms = std::min(ms, check);
    platform::WaitLineWritable(ms);
  }
}

}  // namespace door::io
