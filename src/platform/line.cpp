#include "platform/line.h"

#include "platform/testing.h"

namespace platform {

namespace {

struct ScriptedLine {
  bool active = false;
  bool open = false;
  std::string input;
  std::size_t inputPos = 0;
  std::string output;
  bool carrier = true;
  bool clearToSend = true;
};

ScriptedLine scripted;

const bool registered = OnReset([] { scripted = ScriptedLine{}; });

}  // namespace

bool OpenLine(int port, std::string& error) {
  if (scripted.active) {
    scripted.open = true;
    return true;
  }
  // PLACEHOLDER until the serial line is built: no device is opened yet.
  error = "COM" + std::to_string(port) + ": remote callers are not supported yet; start the door with /L";
  return false;
}

bool LineOpen() { return scripted.open; }

void CloseLine() { scripted.open = false; }

std::size_t LineRead(std::uint8_t* buffer, std::size_t max) {
  if (!scripted.open) return 0;
  std::size_t n = 0;
  while (n < max && scripted.inputPos < scripted.input.size())
    buffer[n++] = static_cast<std::uint8_t>(scripted.input[scripted.inputPos++]);
  return n;
}

bool LineWrite(std::uint8_t byte) {
  if (!scripted.open) return false;
  scripted.output += static_cast<char>(byte);
  return true;
}

bool LineCarrier() { return scripted.open && scripted.carrier; }

bool LineClearToSend() { return scripted.clearToSend; }

void LineSetSpeed(std::int32_t) {}

void LineSetFormat(int, int, int) {}

bool LineIsStdio() { return false; }

void UseScriptedLine() {
  scripted = ScriptedLine{};
  scripted.active = true;
}

void PushLineInput(std::string_view bytes) { scripted.input.append(bytes); }

std::string TakeLineOutput() {
  std::string out;
  out.swap(scripted.output);
  return out;
}

void SetScriptedCarrier(bool present) { scripted.carrier = present; }

void SetScriptedClearToSend(bool clear) { scripted.clearToSend = clear; }

}  // namespace platform
