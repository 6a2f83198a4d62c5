// For tests: a fresh, empty directory of their own, removed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace lastschrift {

// Each test of a fixture derived from this one gets a new directory under the system's
// temporary directory; with `enter` set it is also the working directory while the test runs.
class ScratchDirectory : public ::testing::Test {
 protected:
  explicit ScratchDirectory(bool enter = false) : enter_(enter) {}

  void SetUp() override {
    std::random_device random;
    do {
      directory_ =
          std::filesystem::temp_directory_path() / ("lastschrift-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(directory_));
    if (enter_) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(directory_);
    }
  }

  void TearDown() override {
    if (enter_) std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path& directory() const { return directory_; }

 private:
  bool enter_;
  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

// The same, with the new directory as the working directory during the test.
class InScratchDirectory : public ScratchDirectory {
 protected:
  InScratchDirectory() : ScratchDirectory(true) {}
};

}  // namespace lastschrift
