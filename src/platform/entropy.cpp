#include "platform/entropy.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/testing.h"

namespace platform {

namespace {

bool fixed = false;
std::uint32_t fixedSeed = 0;

const bool registered = platform::OnReset([] { UseFixedSeed(0); });

// Only when the kernel cannot give random bytes at all: the clock's
// nanoseconds and the process id, which a caller cannot see either.
std::uint32_t FallbackSeed() {
  const auto ns = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const std::uint64_t mixed = ns * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(getpid()) << 17;
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

}  // namespace

std::uint32_t RandomSeed() {
  if (fixed) return fixedSeed;
  std::uint32_t seed = 0;
  for (;;) {
    const ssize_t got = getrandom(&seed, sizeof seed, 0);
    if (got == static_cast<ssize_t>(sizeof seed)) return seed;
    if (got < 0 && errno == EINTR) continue;
    return FallbackSeed();
  }
}

void UseFixedSeed(std::uint32_t seed) {
  fixed = true;
  fixedSeed = seed;
}

void UseKernelEntropy() { fixed = false; }

}  // namespace platform
