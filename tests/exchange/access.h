// Shared pieces of the exchange object tests: the private parts, temporary folders and
// whole files.
#pragma once

#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "temp_folder.h"
#include "test_access.h"

namespace exchange_test {

using Access = TJGdataTestAccess;

/// Whole file as bytes; empty when it cannot be read.
std::string FileBytes(const std::u16string& path);
/// Writes bytes to path.
void WriteBytes(const std::u16string& path, std::string_view bytes);

}  // namespace exchange_test
