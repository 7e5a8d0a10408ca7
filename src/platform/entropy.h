// Unpredictable numbers from the operating system, for seeding the game's
// random generator at start-up: with a fixed start every caller would meet
// the same draws and could learn them. Tests fix the seed instead.
#pragma once

#include <cstdint>

namespace platform {

// 32 bits the caller cannot guess (getrandom(2)); with a fixed seed set,
// that seed.
std::uint32_t RandomSeed();

// For tests: RandomSeed returns `seed` from now on (this is the state after
// every test reset, with seed 0); UseKernelEntropy goes back to the kernel.
void UseFixedSeed(std::uint32_t seed);
void UseKernelEntropy();

}  // namespace platform
