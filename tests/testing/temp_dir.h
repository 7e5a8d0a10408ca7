// A fresh temporary directory as the current directory of each test, the way
// the program runs in its game directory, and whole files read and written
// as bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_dir {

inline std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// The directory is made under $QORKENO_TEST_TMP (the build's scratch space)
// or else the system's temporary directory, named for the test suite, and is
// removed with all it holds after the test. A fixture that does more calls
// TempDirTest::SetUp() first and TempDirTest::TearDown() last.
class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("QORKENO_TEST_TMP");
    const std::filesystem::path root =
        (base != nullptr && *base != '\0') ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    std::replace(suite.begin(), suite.end(), '/', '-');
    std::string pattern = (root / (suite + "-XXXXXX")).string();
    // Thrown rather than asserted, so that a fixture's own set-up after this
    // does not go on in the directory the tests were started from.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
    home_ = std::filesystem::current_path();
    dir_ = std::filesystem::absolute(pattern);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;  // the test's directory, absolute

 private:
  std::filesystem::path home_;
};

}  // namespace testing_dir
