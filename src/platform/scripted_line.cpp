/*
 * Stands in for the caller's line in tests, with all its state in one ScriptedRecord. Each pushed
 * input byte carries the clock time it becomes readable, and Read and BytesHeld release only bytes
 * whose time has come. Written bytes collect in a string that TakeLineOutput drains. The carrier
 * can be cleared directly or set to drop at a clock time, which CarrierNow checks. With the
 * settable clock, the wait methods advance time themselves, so a test never blocks.
 */
#include "platform/scripted_line.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/line_kind.h"
#include "platform/testing.h"

namespace platform {

namespace {

// How often a wait looks at a carrier that nothing announces: a scripted
// carrier wakes no wait.
constexpr int kCarrierCheckMs = 1000;

struct ScriptedRecord {
  bool open = false;
  std::string input;
  // Runs parallel to input: entry i is the arrival time of input[i].
  std::vector<std::int64_t> inputAt;  // clock milliseconds from which each byte is there
  std::size_t inputPos = 0;
  std::string output;
  bool carrier = true;
  std::int64_t carrierLossAt = -1;  // clock milliseconds; -1: never
  bool clearToSend = true;
  bool full = false;
};

ScriptedRecord scripted;

const bool registered = OnReset([] { scripted = ScriptedRecord{}; });

// Only the next unread byte is checked, so bytes come out in push order. A byte with a later time
// holds back those pushed after it even when their time has passed.
bool ByteThere() { return scripted.inputPos < scripted.input.size() && scripted.inputAt[scripted.inputPos] <= MonotonicMs(); }

bool CarrierNow() {
  // Once the loss time passes, carrier is latched false, and a closed line reports no carrier
  // either.
  if (scripted.carrierLossAt >= 0 && MonotonicMs() >= scripted.carrierLossAt) scripted.carrier = false;
  return scripted.open && scripted.carrier;
}

class ScriptedLine final : public CallerLine {
 public:
  bool Open(int, std::string&) override {
    scripted.open = true;
    return true;
  }

  bool IsOpen() const override { return scripted.open; }

  void Close() override { scripted.open = false; }

  std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
    if (!scripted.open) return 0;
    std::size_t n = 0;
    while (n < max && ByteThere()) buffer[n++] = static_cast<std::uint8_t>(scripted.input[scripted.inputPos++]);
    return n;
  }

  std::size_t BytesHeld() override {
    if (!scripted.open) return 0;
    std::size_t n = scripted.inputPos;
    const std::int64_t now = MonotonicMs();
    while (n < scripted.input.size() && scripted.inputAt[n] <= now) ++n;
    return n - scripted.inputPos;
  }

  bool Write(std::uint8_t byte) override {
    // A closed or full line refuses the byte: nothing is recorded and the caller sees false.
    if (!scripted.open || scripted.full) return false;
    scripted.output += static_cast<char>(byte);
    return true;
  }

  bool Carrier() override { return CarrierNow(); }

  bool ClearToSend() override { return scripted.clearToSend; }

  int CarrierCheckMs() override { return kCarrierCheckMs; }

  // With the settable clock the wait moves the clock: up to the next byte's
  // arrival or the carrier's end, at most `ms` (a second for no limit).
  void WaitReadable(int ms) override {
    // Returns at once when data is already there or the carrier is gone; with the real clock it
    // returns without sleeping.
    if (ByteThere() || !CarrierNow() || !SettableClockActive()) return;
    std::int64_t step = ms < 0 ? 1000 : ms;
    if (scripted.inputPos < scripted.input.size())
      step = std::min(step, scripted.inputAt[scripted.inputPos] - MonotonicMs());
    if (scripted.carrierLossAt >= 0) step = std::min(step, scripted.carrierLossAt - MonotonicMs());
    AdvanceClock(step);
  }

  bool WaitWritable(int ms) override {
    if (!scripted.full) return true;
    // A full line never drains, so this wait always fails, after moving the clock by the timeout
    // (one second when there is no limit).
    if (SettableClockActive()) AdvanceClock(ms < 0 ? 1000 : ms);
    return false;
  }
};

}  // namespace

CallerLine& TheScriptedLine() {
  static ScriptedLine line;
  return line;
}

void UseScriptedLine() {
  ChooseScriptedLine();
  // Cleared after choosing, so input, output and carrier settings from earlier pushes do not carry
  // over.
  scripted = ScriptedRecord{};
}

void PushLineInput(std::string_view bytes) { PushLineInputAt(0, bytes); }

void PushLineInputAt(std::int64_t ms, std::string_view bytes) {
  scripted.input.append(bytes);
  // Every byte of one push gets the same arrival time.
  scripted.inputAt.insert(scripted.inputAt.end(), bytes.size(), ms);
}

std::string TakeLineOutput() {
  std::string out;
  // The swap hands over the collected bytes and leaves the collector empty for the next call.
  out.swap(scripted.output);
  return out;
}

void SetScriptedCarrier(bool present) { scripted.carrier = present; }

void SetScriptedCarrierLossAt(std::int64_t ms) { scripted.carrierLossAt = ms; }

void SetScriptedClearToSend(bool clear) { scripted.clearToSend = clear; }

void SetScriptedLineFull(bool full) { scripted.full = full; }

}  // namespace platform
