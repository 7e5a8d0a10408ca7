// Test entry: every test starts from the program's initial state. Each module
// registers how to put its global records back (platform::OnReset), and the
// platform's stand-ins (settable clock, scripted keys, headless screen) are
// switched on before each test.
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace {

class ResetEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { platform::ResetForTest(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetEachTest);
  return RUN_ALL_TESTS();
}
