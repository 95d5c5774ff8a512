// Whole files for the exchange object tests: read as bytes, or written from bytes, through
// the platform layer as the library does.
#pragma once

#include <string>
#include <string_view>

namespace exchange_test {

/// Whole file as bytes; empty when it cannot be read.
std::string FileBytes(const std::u16string& path);
/// Writes bytes to path.
void WriteBytes(const std::u16string& path, std::string_view bytes);

}  // namespace exchange_test
