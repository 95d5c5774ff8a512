// Arbitrary bytes as the exchange file: decoded, split into lines and read exactly as
// OpenTempFile reads the bytes it fetched. Runs under code page 932 unless LC_ALL says
// otherwise (a file without a byte-order mark is decoded in that code page).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TJGdata d;
  fuzz_checks::Load(d, std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz_checks::ExpectConsistent(d);
  return 0;
}
