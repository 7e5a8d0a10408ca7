// The caller's line: every operation handed to the kind of line in use.
#include "platform/line.h"

#include <memory>

#include "platform/line_kind.h"
#include "platform/program.h"
#include "platform/terminal.h"
#include "platform/testing.h"

namespace platform {

namespace {

// The device line while one is open; the scripted line once a test has
// chosen it (it stays chosen, open or closed, until the next reset).
std::unique_ptr<CallerLine> device;
// Either device.get(), the scripted line, or null.
CallerLine* inUse = nullptr;

void DropDevice() {
  if (device) device->Close();
  device.reset();
  // The scripted line stays chosen, so this serves both when closing a device line and when
  // switching to the scripted line.
  if (inUse != &TheScriptedLine()) inUse = nullptr;
}

const bool registered = OnReset([] {
  DropDevice();
  // After a reset no line is chosen, not even the scripted one.
  inUse = nullptr;
});

}  // namespace

void ChooseScriptedLine() {
  DropDevice();
  inUse = &TheScriptedLine();
}

bool OpenLine(int port, std::string& error) {
  // A line already chosen is reopened as it is, and no new device is made.
  if (inUse != nullptr) return inUse->Open(port, error);
  device = NewDeviceLine();
  if (!device->Open(port, error)) {
    // A failed open leaves inUse null, so the next call tries a fresh device.
    device.reset();
    return false;
  }
  inUse = device.get();
  return true;
}

bool LineOpen() { return inUse != nullptr && inUse->IsOpen(); }

void CloseLine() {
  if (inUse == nullptr) return;
  // A device line is freed so the next OpenLine makes a new one. The scripted line is only closed.
  if (inUse == device.get()) {
    DropDevice();
    return;
  }
  inUse->Close();
}

std::size_t LineRead(std::uint8_t* buffer, std::size_t max) {
  if (max == 0 || inUse == nullptr) return 0;
  return inUse->Read(buffer, max);
}

std::size_t LineBytesHeld() { return inUse != nullptr ? inUse->BytesHeld() : 0; }

bool LineWrite(std::uint8_t byte) { return inUse != nullptr && inUse->Write(byte); }

bool LineCarrier() { return inUse != nullptr && inUse->Carrier(); }

// With no line, writers are never held back, although LineWrite still returns false.
bool LineClearToSend() { return inUse == nullptr || inUse->ClearToSend(); }

int LineCarrierCheckMs() { return inUse != nullptr ? inUse->CarrierCheckMs() : -1; }

void WaitLineReadable(int ms) {
  CheckTerminate();
  PresentScreen();
  if (inUse != nullptr) inUse->WaitReadable(ms);
}

bool WaitLineWritable(int ms) {
  CheckTerminate();
  return inUse == nullptr || inUse->WaitWritable(ms);
}

void LineSetSpeed(std::int32_t rate) {
  if (inUse != nullptr) inUse->SetSpeed(rate);
}

void LineSetFormat(int dataBits, int parity, int stopBits) {
  // An out-of-range format, such as 9 data bits, leaves the line's format as it was.
  if (dataBits < 5 || dataBits > 8 || parity < 0 || parity > 2 || stopBits < 1 || stopBits > 2) return;
  if (inUse != nullptr) inUse->SetFormat(dataBits, parity, stopBits);
}

bool LineIsStdio() { return inUse != nullptr && inUse->IsStdio(); }

}  // namespace platform
