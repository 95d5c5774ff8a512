// UTF-8 and UTF-16: validating, converting both ways, and the surrogate tests. Portable
// and on its own, so that both the platform layer and the text files can use it.
// Not installed: the libraries use it internally.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

constexpr char16_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

/// True when bytes are well-formed UTF-8 (no overlong forms, surrogates, values above
/// U+10FFFF or truncated sequences).
bool IsValidUtf8(std::string_view bytes);

/// Appends the UTF-16 text of UTF-8 bytes to out; each maximal invalid subsequence
/// becomes one U+FFFD.
void AppendUtf16FromUtf8(std::string_view bytes, std::u16string& out);

/// Appends text as UTF-8 to out; lone surrogates become U+FFFD.
void AppendUtf8FromUtf16(std::u16string_view text, std::string& out);

/// Writes text as UTF-8 at d, which has room for at least three bytes per code unit (a
/// surrogate pair gives four); lone surrogates become U+FFFD. Returns the end of what it
/// wrote.
char* PutUtf8(std::u16string_view text, char* d);

}  // namespace utf8
