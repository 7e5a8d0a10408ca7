// The start-up seed: fixed in tests, the kernel's random bytes otherwise.
#include <gtest/gtest.h>

#include <set>

#include "platform/entropy.h"

namespace {

TEST(Entropy, TestsGetTheFixedSeedAndRunsTheKernels) {
  EXPECT_EQ(platform::RandomSeed(), 0u);  // after every test reset
  platform::UseFixedSeed(1994);
  EXPECT_EQ(platform::RandomSeed(), 1994u);
  platform::UseKernelEntropy();
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 4; ++i) seeds.insert(platform::RandomSeed());
  EXPECT_GT(seeds.size(), 1u);  // four equal draws of 32 bits: never
}

}  // namespace
