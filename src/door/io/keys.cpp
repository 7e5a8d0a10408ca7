// Key input and the session guards. The wait never spins: it blocks until a
// key or a byte may be there, or until the next check falls due (the next
// idle period, the next change of the minutes on), at most a minute.
//
// A caller who sends faster than the door reads (a paste, a flood) is served
// from the receive ring without a system call a key: between two looks at the
// sysop's keyboard, the carrier, the clock and the status line, up to
// kKeysPerLook keys are taken as they are, and a look is made at least every
// kLookMs whatever the door does with them. Under such a stream the time guard
// still runs every kGuardMs, so that a flood cannot outlast the caller's time.
#include "door/io/keys.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/statusline.h"
#include "door/io/sysop.h"
#include "door/io/door_session.h"
#include "platform/clock.h"
#include "platform/color.h"
#include "platform/keyboard.h"
#include "platform/keydecode.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "platform/wait.h"
#include "support/dates.h"

namespace door::io {

using platform::Color;

namespace {

constexpr long kIdlePeriod = 60;  // an idle period is more than this many seconds
constexpr int kIdlePeriodsAllowed = 3;
constexpr char kEscapeByte = '\x1b';
constexpr int kKeysPerLook = 256;
constexpr int kKeysPerClockRead = 16;  // between looks the clock is read every so many keys
constexpr std::int64_t kLookMs = 10;
constexpr std::int64_t kGuardMs = 200;

struct KeysRecord {
  int keysSinceLook = kKeysPerLook;  // the first key is a look
  std::int64_t lastLookMs = 0;       // monotonic clock
  std::int64_t lastGuardMs = -1;     // when the time guard last ran; -1: not yet
};

KeysRecord Keys;

// The caller's keys decoded from the receive ring, in the BIOS form of
// platform/keydecode.h. Bytes are taken from the ring only while no key is
// decoded, so the ring stays the one buffer of the line.
struct CallerKeysRecord {
  platform::KeyDecoder decoder = platform::ForCallerLine(kCallerEscapeWaitMs);
  std::string queue;
  std::size_t taken = 0;
};

CallerKeysRecord CallerKeys;

const bool registered = platform::OnReset([] {
  Keys = KeysRecord{};
  CallerKeys = CallerKeysRecord{};
});


// CarrierDetect counts a SIGHUP from the line as carrier loss too.
bool CarrierLost() { return !CarrierDetect(); }

// Ends the call with a message on both screens; the line goes back to the BBS.
[[noreturn]] void EndCall(std::string_view message, bool pause) {
  GotoXY(1, 23);
  SetColor(Color::Yellow, Color::Black);
  SendLine("");
  SendLine(message);
  if (pause) platform::Sleep(1000);
  platform::EndProgram(0);
}

bool CallerKeyDecoded() { return CallerKeys.taken < CallerKeys.queue.size(); }

// An unfinished sequence whose time is up at nowMs counts as plain keys.
void FlushDueSequence(std::int64_t nowMs) { platform::FlushExpired(CallerKeys.decoder, nowMs, CallerKeys.queue); }

// Feeds bytes from the ring to the decoder until a key comes out or the ring
// is empty; bytes already there continue a sequence whatever their time. Then
// a sequence whose time is up counts as plain keys. The clock is read only
// where a sequence needs it (an ESC starts one): a caller's stream of plain
// keys costs no clock reading a key.
void DecodeCallerBytes() {
  if (!CallerKeyDecoded()) {
    CallerKeys.queue.clear();
    CallerKeys.taken = 0;
  }
  while (!CallerKeyDecoded() && ByteWaiting()) {
    const char b = static_cast<char>(ReceiveByte());
    const std::int64_t now = b == kEscapeByte ? platform::MonotonicMs() : 0;
    platform::DecodeKeys(CallerKeys.decoder, std::string_view(&b, 1), now, CallerKeys.queue);
  }
  if (CallerKeys.decoder.state != platform::KeyState::Ground) FlushDueSequence(platform::MonotonicMs());
}

Key TakeCallerKey() {
  const auto b = static_cast<std::uint8_t>(CallerKeys.queue[CallerKeys.taken++]);
  if (b != 0 || !CallerKeyDecoded()) return Key{b, CursorKey::None};
  // An extended key: a cursor key, or 0,3 for a NUL the caller sent.
  const auto scan = static_cast<std::uint8_t>(CallerKeys.queue[CallerKeys.taken++]);
  return Key{0, CursorKeyOf(scan)};
}

bool InputWaiting() { return platform::LocalKeyPending() || (CallerIsRemote() && CallerKeyWaiting()); }

// Keys have streamed in long enough that the descriptors, the carrier and the
// clock must be looked at again.
bool LookDue() {
  if (Keys.keysSinceLook >= kKeysPerLook) return true;
  if (Keys.keysSinceLook % kKeysPerClockRead != 0) return false;
  return platform::MonotonicMs() - Keys.lastLookMs >= kLookMs;
}

// A key from the caller that can be taken without a look: one is decoded or in the ring,
// no key the sysop typed is waiting to come first, and no look is due. A
// hang-up signal is always looked at.
bool StreamedKeyWaiting() {
  return CallerIsRemote() && !platform::HangupReceived() && !platform::LocalKeyQueued() && !LookDue() &&
         (CallerKeyDecoded() || ByteWaiting());
}

// The time guard with a key already waiting: it runs once kGuardMs have
// passed since it last ran, so that a pending key is returned at once but a
// stream of keys is still ended when the time is up.
void GuardWhileKeysStream() {
  const std::int64_t now = platform::MonotonicMs();
  if (Keys.lastGuardMs < 0) Keys.lastGuardMs = now;
  if (now - Keys.lastGuardMs < kGuardMs) return;
  Keys.lastGuardMs = now;
  if (MinutesLeft() < 1) EndCall("Sorry, your time has expired!", true);
}

// No key can come again: the carrier is lost or, in a local session where
// the caller sits at the sysop's terminal, that terminal has hung up or its
// input has ended. Waiting out the idle guard instead would hold the door (and
// in single-node mode the game) for minutes.
bool CallerGone() {
  return CallerIsRemote() ? CarrierLost() : platform::KeyboardEnded() || platform::HangupReceived();
}

}  // namespace

Key ReadKey() {
  for (;;) {
    platform::CheckTerminate();
    if (StreamedKeyWaiting()) {
      DecodeCallerBytes();
      if (CallerKeyDecoded()) {
        ++Keys.keysSinceLook;
        return TakeCallerKey();
      }
    }
    Keys.keysSinceLook = 0;
    Keys.lastLookMs = platform::MonotonicMs();
    long lastActivity = platform::SecondsOfDay();
    DrawStatusLine(false);
    int minutesShown = MinutesOn();
    int idlePeriods = 0;
    if (CallerIsRemote() && CarrierLost()) EndOnCarrierLoss();
    bool waiting = InputWaiting();
    if (waiting) GuardWhileKeysStream();

    while (!waiting) {
      // Nothing is left to read (looking for it took in the end or hang-up
      // that woke the last wait, even before its signal came): a caller who
      // has gone ends the call now.
      if (CallerGone()) EndOnCarrierLoss();
      const long now = platform::SecondsOfDay();
      const long idle = support::SecondsSince(lastActivity, now);
      if (idle > kIdlePeriod) {
        DrawStatusLine(false);
        minutesShown = MinutesOn();
        lastActivity = now;
        if (++idlePeriods >= kIdlePeriodsAllowed) EndCall("Keyboard input time has expired!", true);
      }
      if (MinutesLeft() < 1) EndCall("Sorry, your time has expired!", true);
      Keys.lastGuardMs = platform::MonotonicMs();
      // Keep the status line's minutes current between idle periods.
      if (MinutesOn() != minutesShown) {
        DrawStatusLine(false);
        minutesShown = MinutesOn();
      }

      // Sleep until input, or until the next idle period or minute change.
      const long untilIdle = kIdlePeriod + 1 - support::SecondsSince(lastActivity, now);
      const long untilMinute = SecondsToNextMinute();
      const long seconds = std::clamp(std::min(untilIdle, untilMinute), 1L, 60L);
      int ms = static_cast<int>(seconds * 1000);
      // A carrier that no hang-up announces is looked at every second.
      const int carrierCheck = CallerIsRemote() ? platform::LineCarrierCheckMs() : -1;
      if (carrierCheck >= 0) ms = std::min(ms, carrierCheck);
      platform::WaitForInput(ms);
      waiting = InputWaiting();
    }

    if (platform::LocalKeyQueued()) {
      // The sysop's keyboard wins over the line. A sysop command gives no
      // key and the wait starts over with a fresh idle count.
      const Key key = ReadLocalKey();
      if (key.ch != 0 || key.cursor != CursorKey::None) return key;
      continue;
    }
    return ReadCallerKey();
  }
}

bool CallerKeyWaiting() {
  DecodeCallerBytes();
  return CallerKeyDecoded() || CallerKeys.decoder.state != platform::KeyState::Ground;
}

Key ReadCallerKey() {
  for (;;) {
    DecodeCallerBytes();
    if (CallerKeyDecoded()) return TakeCallerKey();
    const int left = platform::DecoderDeadline(CallerKeys.decoder, platform::MonotonicMs());
    if (left < 0) return Key{255, CursorKey::None};  // nothing has come, as ReceiveByte gives
    if (!CarrierDetect()) {
      // No more of the sequence can come: its bytes are plain keys now.
      FlushDueSequence(CallerKeys.decoder.pendingSince + CallerKeys.decoder.waitMs);
      continue;
    }
    platform::WaitLineReadable(left);
  }
}

void ForgetCallerKeys() { CallerKeys = CallerKeysRecord{}; }

void EndOnCarrierLoss() { EndCall("Loss of Carrier Detected!  Returning to BBS!", false); }

CursorKey CursorKeyOf(std::uint8_t scanCode) {
  switch (scanCode) {
    case 72: return CursorKey::Up;
    case 80: return CursorKey::Down;
    case 75: return CursorKey::Left;
    case 77: return CursorKey::Right;
    default: return CursorKey::None;
  }
}

bool KeyWaiting() { return platform::LocalKeyQueued() || StreamedKeyWaiting() || InputWaiting(); }

std::size_t KeysArrived() {
  const std::size_t decoded = CallerKeys.queue.size() - CallerKeys.taken;
  return platform::LocalKeysWaiting() + (CallerIsRemote() ? decoded + BytesArrived() : 0);
}



}  // namespace door::io
