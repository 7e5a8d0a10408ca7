/*
 * Keeps the sysop's key bytes in one queue, fed by whichever source Select last chose. A script
 * appends bytes directly, a descriptor is drained by Pump through the KeyDecoder, and with no
 * source the queue stays empty. Readers move queuePos forward, and Pump clears the queue only once
 * every byte has been read. The typist holds test answers that TypeNextAnswer appends, one per
 * wait, while scripted keys are in use. A test reset goes back to scripted keys and an empty
 * typist.
 */
#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/keydecode.h"
#include "platform/testing.h"
#include "platform/wait.h"

namespace platform {

namespace {

enum class Source { Scripted, None, Descriptor };

// Decoded keys wait here; past this many, bytes stay in the descriptor.
constexpr std::size_t kQueueLimit = 4096;

Source source = Source::None;
int keyFd = -1;
std::string queue;
std::size_t queuePos = 0;
KeyDecoder decoder;

struct Typist {
  std::deque<std::string> answers;
  void (*observer)() = nullptr;
  int waits = 0;
};
Typist typist;

const bool registered = OnReset([] {
  UseScriptedKeys();
  typist = Typist{};
});

// Changing source throws away queued keys and any half-decoded sequence, so no byte from one
// source is ever read under the next.
void Select(Source s, int fd) {
  source = s;
  keyFd = fd;
  queue.clear();
  queuePos = 0;
  decoder = KeyDecoder{};
}

bool Queued() { return queuePos < queue.size(); }

// Moves what the descriptor holds into the queue, without blocking.
void Pump() {
  if (source != Source::Descriptor) return;
  // The queue is emptied only when fully read, so queuePos never points past bytes still waiting.
  if (queuePos == queue.size()) {
    queue.clear();
    queuePos = 0;
  }
  // The limit counts unread bytes only, and one 256-byte read is decoded whole, so the queue can
  // pass 4096 slightly.
  while (keyFd >= 0 && queue.size() - queuePos < kQueueLimit) {
    pollfd p{keyFd, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = read(keyFd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {  // end of input, or the terminal is gone: no key ever comes again
      keyFd = -1;
      break;
    }
    DecodeKeys(decoder, std::string_view(buffer, static_cast<std::size_t>(n)), MonotonicMs(), queue);
  }
  // After the end of input nothing can complete a sequence: it is over now.
  FlushExpired(decoder, keyFd < 0 ? decoder.pendingSince + decoder.waitMs : MonotonicMs(), queue);
}

}  // namespace

bool LocalKeyPending() {
  if (!Queued()) Pump();
  return Queued();
}

bool LocalKeyQueued() { return Queued(); }

std::size_t LocalKeysWaiting() { return LocalKeyPending() ? queue.size() - queuePos : 0; }

std::uint8_t ReadLocalByte() {
  while (!LocalKeyPending()) WaitForInput(-1);
  return static_cast<std::uint8_t>(queue[queuePos++]);
}

void UseScriptedKeys() { Select(Source::Scripted, -1); }

void PushKeys(std::string_view bytes) { queue.append(bytes); }

// Each scan code has its own static slot, so earlier returned views stay valid: 64 gives the bytes
// 0 then 64.
std::string_view ExtendedKey(std::uint8_t scanCode) {
  static char keys[256][2];
  keys[scanCode][0] = 0;
  keys[scanCode][1] = static_cast<char>(scanCode);
  return std::string_view(keys[scanCode], 2);
}

bool ScriptedKeysLeft() { return source == Source::Scripted && Queued(); }

void TypeAtWaits(std::initializer_list<std::string_view> answers) {
  for (std::string_view a : answers) TypeAtWait(a);
}

void TypeAtWait(std::string_view answer) { typist.answers.emplace_back(answer); }

void SetTypistObserver(void (*observer)()) { typist.observer = observer; }

int TypistWaits() { return typist.waits; }

bool TypeNextAnswer() {
  if (source != Source::Scripted) return false;
  // Every wait under scripted keys is counted, and the observer runs, even when no answer is left.
  ++typist.waits;
  if (typist.observer != nullptr) typist.observer();
  if (typist.answers.empty()) return false;
  PushKeys(typist.answers.front());
  typist.answers.pop_front();
  return true;
}

void UseNoKeyboard() { Select(Source::None, -1); }

void UseKeysFrom(int fd) { Select(Source::Descriptor, fd); }

int KeyboardFd() { return source == Source::Descriptor ? keyFd : -1; }

// Only true once the keys already queued have all been read.
bool KeyboardEnded() { return source == Source::Descriptor && keyFd < 0 && !Queued(); }

int KeyboardDeadline() { return source == Source::Descriptor ? DecoderDeadline(decoder, MonotonicMs()) : -1; }

// Keys already queued are kept.
void ForgetPartialKey() { decoder = KeyDecoder{}; }

}  // namespace platform
