// A fresh folder under the system's temporary folder for one test, removed with everything
// in it when the test ends.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace test_common {

class TempFolder {
public:
  TempFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("exchange-test-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The full name of relative inside the folder, with the system's separators.
  std::u16string Path(std::u16string_view relative) const {
    return (path_ / std::filesystem::path(std::u16string(relative))).make_preferred().u16string();
  }
  const std::filesystem::path& Folder() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace test_common
