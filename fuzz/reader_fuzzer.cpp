// Arbitrary bytes as the exchange file: decoded, split into lines and read exactly as
// OpenTempFile reads the bytes it fetched. Runs under code page 932 unless LC_ALL says
// otherwise (a file without a byte-order mark is decoded in that code page). Such a file
// must load exactly as its text written in UTF-16 does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  return 0;
}

namespace {

bool HasMark(std::string_view b) {
  return b.substr(0, 3) == "\xEF\xBB\xBF" || b.substr(0, 2) == "\xFF\xFE" ||
         b.substr(0, 2) == "\xFE\xFF";
}

// The same text as a UTF-16 little-endian file: FF FE, then two bytes a code unit.
std::string AsUtf16(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TJGdata d;
  fuzz_checks::Load(d, bytes);
  fuzz_checks::ExpectConsistent(d);

  // The encoding decides the bytes, not the records: text in the ANSI code page and the
  // same text in UTF-16 load the same values (the two take different decoding paths).
  if (!HasMark(bytes)) {
    const std::u16string text = platform::AnsiToUtf16(bytes.substr(0, bytes.find('\0')));
    TJGdata again;
    fuzz_checks::Load(again, AsUtf16(text));
    fuzz_checks::Expect(fuzz_checks::Description(d) == fuzz_checks::Description(again),
                        "the ANSI file and its UTF-16 twin load the same values");
  }
  return 0;
}
