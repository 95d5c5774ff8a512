// A fresh folder per test that the dialog takes for its executable's folder.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "temp_folder.h"

class ToolFolderTest : public ::testing::Test {
protected:
  void SetUp() override { platform::testing::SetExecutablePath(folder_.Path(u"rectangle.exe")); }
  void TearDown() override { platform::testing::SetExecutablePath(std::nullopt); }

  std::u16string PathOf(const char* name) const { return (folder_.Folder() / name).u16string(); }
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
  test_common::TempFolder folder_;
};
