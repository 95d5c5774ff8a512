// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace platform_test {

class TempFolder {
public:
  TempFolder() {
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("platform-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The full name of relative inside the folder, with the system's separators.
  std::u16string Path(const std::u16string& relative) const {
    return (path_ / std::filesystem::path(relative)).make_preferred().u16string();
  }

private:
  std::filesystem::path path_;
};

}  // namespace platform_test
