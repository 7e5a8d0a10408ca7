// getrandom(2) for end-to-end tests that must know the game's draws in
// advance: preloaded into the program (RunOptions::seed), it fills the buffer
// with the 32-bit value of QORKENO_TEST_SEED, little-endian and repeated, so
// the game's generator starts from that seed. Without the setting it is the
// system's call.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" ssize_t getrandom(void* buffer, std::size_t length, unsigned int flags) {
  const char* seed = std::getenv("QORKENO_TEST_SEED");
  if (seed == nullptr) return syscall(SYS_getrandom, buffer, length, flags);
  const auto value = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0));
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * (i % 4)));
  return static_cast<ssize_t>(length);
}
