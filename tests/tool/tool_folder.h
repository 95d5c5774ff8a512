// A fresh folder per test that the dialog takes for its executable's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "platform.h"
#include "platform_testing.h"

class ToolFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("tool_test_" + std::to_string(random()) + "_" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    platform::testing::SetExecutablePath((folder_ / "rectangle.exe").u16string());
  }
  void TearDown() override {
    platform::testing::SetExecutablePath(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::u16string PathOf(const char* name) const { return (folder_ / name).u16string(); }
  void Put(const char* name, std::string_view bytes) const {
    ASSERT_TRUE(platform::WriteFileBytes(PathOf(name), bytes));
  }
  std::optional<std::string> Get(const char* name) const {
    return platform::ReadFileBytes(PathOf(name));
  }

  // The settings file and the exchange file beside the executable.
  static constexpr const char* kDat = "rectangle.dat";
  static constexpr const char* kExchange = "JWC_TEMP.TXT";

private:
  std::filesystem::path folder_;
};
