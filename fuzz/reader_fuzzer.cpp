// Arbitrary bytes as the exchange file: decoded, split into lines and read exactly as
// OpenTempFile reads the bytes it fetched. Runs under code page 932 unless LC_ALL says
// otherwise (a file without a byte-order mark is decoded in that code page). Such a file
// must load exactly as its text written in UTF-16 or in UTF-8 does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "detail/platform.h"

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

// The same text as a UTF-8 file with its mark (the text holds no lone surrogates). Encoded
// here rather than by support's text_coding.h on purpose: the reader decodes with that
// unit, and an error made the same way in both directions would cancel out.
std::string AsUtf8(std::u16string_view text) {
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
  // same text in UTF-16 or UTF-8 load the same values (each takes its own decoding path).
  if (!HasMark(bytes)) {
    const std::u16string text = platform::AnsiToUtf16(bytes.substr(0, bytes.find('\0')));
    TJGdata utf16;
    fuzz_checks::Load(utf16, AsUtf16(text));
    fuzz_checks::Expect(fuzz_checks::SameLoad(utf16, d),
                        "the ANSI file and its UTF-16 twin load the same values");
    TJGdata utf8;
    fuzz_checks::Load(utf8, AsUtf8(text));
    fuzz_checks::Expect(fuzz_checks::SameLoad(utf8, d),
                        "the ANSI file and its UTF-8 twin load the same values");
  }
  return 0;
}
