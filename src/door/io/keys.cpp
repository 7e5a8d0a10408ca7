// Key input and the session guards. The wait never spins: it blocks until a
// key or a byte may be there, or until the next check falls due (the next
// idle period, the next change of the minutes on), at most a minute.
#include "door/io/keys.h"

#include <algorithm>
#include <string_view>

#include "door/io/output.h"
#include "door/io/serial.h"
#include "door/io/statusline.h"
#include "door/io/sysop.h"
#include "door/setup/door_session.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "platform/wait.h"

namespace door::io {

namespace {

constexpr long kSecondsPerDay = 86400;
constexpr long kIdlePeriod = 60;  // an idle period is more than this many seconds
constexpr int kIdlePeriodsAllowed = 3;
constexpr std::string_view kCarrierLost = "Loss of Carrier Detected!  Returning to BBS!";

struct KeysRecord {
  int MultitaskerKind = 0;  // 0: none found
};

KeysRecord Keys;

const bool registered = platform::OnReset([] { Keys = KeysRecord{}; });

bool Remote() { return DoorSession.BaudRate != 0; }

// Seconds from `since` to `now`, both seconds of the day, across midnight.
long SecondsSince(long since, long now) { return now >= since ? now - since : now + kSecondsPerDay - since; }

long StartSeconds() {
  const StartTimeOfDay& t = DoorSession.StartTime;
  return t.hour * 3600L + t.minute * 60L + t.second;
}

// CarrierDetect counts a SIGHUP from the line as carrier loss too.
bool CarrierLost() { return !CarrierDetect(); }

// Ends the call with a message on both screens; the line goes back to the BBS.
[[noreturn]] void EndCall(std::string_view message, bool pause) {
  GotoXY(1, 23);
  SetColor(14, 0);
  SendLine("");
  SendLine(message);
  if (pause) platform::Sleep(1000);
  platform::EndProgram(0);
}

bool InputWaiting() { return platform::LocalKeyPending() || (Remote() && ByteWaiting()); }

// No key can come again: the carrier is lost or, in a local session where
// the caller sits at the sysop's terminal, that terminal has hung up or its
// input has ended. Waiting out the idle guard instead would hold the door (and
// in single-node mode the game) for minutes.
bool CallerGone() {
  return Remote() ? CarrierLost() : platform::KeyboardEnded() || platform::HangupReceived();
}

}  // namespace

std::uint8_t ReadKey() {
  for (;;) {
    platform::CheckTerminate();
    long lastActivity = platform::SecondsOfDay();
    DrawStatusLine(false);
    int minutesShown = MinutesOn();
    int idlePeriods = 0;
    if (Remote() && CarrierLost()) EndCall(kCarrierLost, false);

    while (!InputWaiting()) {
      // Nothing is left to read (looking for it took in the end or hang-up
      // that woke the last wait, even before its signal came): a caller who
      // has gone ends the call now.
      if (CallerGone()) EndCall(kCarrierLost, false);
      const long now = platform::SecondsOfDay();
      const long idle = SecondsSince(lastActivity, now);
      if (idle > kIdlePeriod) {
        DrawStatusLine(false);
        minutesShown = MinutesOn();
        lastActivity = now;
        if (++idlePeriods >= kIdlePeriodsAllowed) EndCall("Keyboard input time has expired!", true);
      }
      if (MinutesLeft() < 1) EndCall("Sorry, your time has expired!", true);
      // Keep the status line's minutes current between idle periods.
      if (MinutesOn() != minutesShown) {
        DrawStatusLine(false);
        minutesShown = MinutesOn();
      }
      if (Keys.MultitaskerKind != 0) GiveTimeSlice();

      // Sleep until input, or until the next idle period or minute change.
      const long untilIdle = kIdlePeriod + 1 - SecondsSince(lastActivity, now);
      const long untilMinute = 60 - SecondsSince(StartSeconds(), now) % 60;
      const long seconds = std::clamp(std::min(untilIdle, untilMinute), 1L, 60L);
      int ms = static_cast<int>(seconds * 1000);
      // A carrier that no hang-up announces is looked at every second.
      const int carrierCheck = Remote() ? platform::LineCarrierCheckMs() : -1;
      if (carrierCheck >= 0) ms = std::min(ms, carrierCheck);
      platform::WaitForInput(ms);
    }

    if (platform::LocalKeyPending()) {
      // The sysop's keyboard wins over the line. A sysop command gives 0
      // and the wait starts over with a fresh idle count.
      const std::uint8_t key = ReadLocalKey();
      if (key != 0) return key;
      continue;
    }
    return ReceiveByte();
  }
}

bool KeyWaiting() { return InputWaiting(); }

int MinutesOn() { return static_cast<int>(SecondsSince(StartSeconds(), platform::SecondsOfDay()) / 60); }

int MinutesLeft() { return DoorSession.TimeLimit - MinutesOn(); }

// None of the DOS multitaskers exists here; waits block instead.
int DetectMultitasker() {
  Keys.MultitaskerKind = 0;
  return Keys.MultitaskerKind;
}

void GiveTimeSlice() {}

}  // namespace door::io
