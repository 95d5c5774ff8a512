// Temporary folders and whole-file helpers for the file tests.
#include <filesystem>
#include <random>

#include "access.h"
#include "platform.h"

namespace exchange_test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device random;
  // Only the two random numbers keep parallel runs apart: create_directories accepts a folder that
  // already exists.
  const fs::path dir = fs::temp_directory_path() /
                       ("exchange-test-" + std::to_string(random()) + std::to_string(random()));
  fs::create_directories(dir);
  dir_ = dir.string();
}

TempDir::~TempDir() {
  // With an error_code remove_all reports failure without throwing; an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  fs::remove_all(fs::path(dir_), ignored);
}

std::u16string TempDir::Path(std::u16string_view name) const {
  return (fs::path(dir_) / fs::path(std::u16string(name))).u16string();
}

// A failed read gives the same empty string as an empty file.
std::string FileBytes(const std::u16string& path) {
  return platform::ReadFileBytes(path).value_or(std::string());
}

void WriteBytes(const std::u16string& path, std::string_view bytes) {
  platform::WriteFileBytes(path, bytes);
}

}  // namespace exchange_test
