// Text coding, written once for the libraries and their programs: UTF-8 and UTF-16 both
// ways, checking UTF-8, cutting a text without splitting a surrogate pair, and how the
// library reads the bytes of a text file (the exchange file, the settings file): which
// encoding, which code page, how many lines. Standard C++ only; installed with the support
// library, so that a command reads and shows text exactly as the library does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace text_coding {

/// U+FFFD, which stands for whatever cannot be read or written.
inline constexpr char16_t kReplacement = 0xFFFD;

/// The first unit of a surrogate pair (U+D800..U+DBFF).
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
/// The second unit of a surrogate pair (U+DC00..U+DFFF).
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
/// Either unit of a surrogate pair.
constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

/// At most n code units of text: all of it when it is no longer, otherwise the first n, or
/// n - 1 when the last of them is a high surrogate, so that no pair is cut in two.
constexpr std::u16string_view CutKeepingPairs(std::u16string_view text, std::size_t n) {
  if (text.size() <= n) return text;
  if (n > 0 && IsHighSurrogate(text[n - 1])) --n;
  return text.substr(0, n);
}

/// True when bytes are well-formed UTF-8 (no overlong forms, surrogates, values above
/// U+10FFFF or truncated sequences); true for no bytes.
bool IsValidUtf8(std::string_view bytes);

/// One step of a walk over UTF-8 bytes: a well-formed character, its code point and its
/// bytes, or a byte that begins none (valid false, value the byte).
struct CodePoint {
  char32_t value;
  std::string_view bytes;
  bool valid;
};

using CodePointFn = void (*)(void* context, const CodePoint& c);

/// Hands every character of utf8 to each in order; a byte that begins no well-formed
/// sequence (a stray continuation byte, an overlong form, a truncated sequence) is handed
/// alone as not valid, and the walk goes on with the byte after it.
void ForEachCodePoint(std::string_view utf8, CodePointFn each, void* context);

template <class F>
void ForEachCodePoint(std::string_view utf8, F&& each) {
  using Fn = std::remove_reference_t<F>;
  ForEachCodePoint(
      utf8, [](void* c, const CodePoint& point) { (*static_cast<Fn*>(c))(point); },
      const_cast<void*>(static_cast<const void*>(&each)));
}

/// The upper-case hexadecimal digit of n's lowest four bits (10 -> 'A').
constexpr char HexDigit(unsigned n) { return "0123456789ABCDEF"[n & 15U]; }

/// Appends the UTF-16 text of UTF-8 bytes to out; each maximal invalid subsequence
/// becomes one U+FFFD ("a\xC3(b" gives u"a\xFFFD(b").
void AppendUtf16FromUtf8(std::string_view bytes, std::u16string& out);

/// Appends text as UTF-8 to out; a lone surrogate becomes U+FFFD.
void AppendUtf8FromUtf16(std::u16string_view text, std::string& out);

/// UTF-8 bytes as UTF-16, as AppendUtf16FromUtf8 gives them.
std::u16string Utf16(std::string_view bytes);

/// UTF-16 text as UTF-8, as AppendUtf8FromUtf16 gives it.
std::string Utf8(std::u16string_view text);

/// Writes text as UTF-8 at d, which has room for at least three bytes per code unit (a
/// surrogate pair gives four); a lone surrogate becomes U+FFFD. Returns the end of what
/// it wrote.
char* PutUtf8(std::u16string_view text, char* d);

/// The encoding of a text file, as the byte-order mark at its start tells it.
enum class Encoding {
  Utf8WithMark,  ///< EF BB BF
  Utf16LE,       ///< FF FE
  Utf16BE,       ///< FE FF
  Ansi,          ///< no mark: the ANSI code page in force
};

/// The encoding that the first bytes of a file give; Ansi when they are no mark.
Encoding EncodingOf(std::string_view bytes);

/// How many bytes the mark of an encoding takes at the start of a file (0 for Ansi).
std::size_t MarkLength(Encoding encoding);

/// How the library reads the bytes of a text file.
struct TextFileReading {
  Encoding encoding = Encoding::Ansi;
  /// The code page the text is read in: 65001 for UTF-8, 1200 for UTF-16 LE, 1201 for
  /// UTF-16 BE, and for a file without a mark the ANSI code page in force
  /// (AnsiCodePageInUse, MyFunc.h).
  unsigned codePage = 0;
  /// The lines read: CR LF, a lone CR and a lone LF each end one, a break at the very end
  /// makes no further line, a NUL ends the text.
  std::int64_t lines = 0;
  /// The file has the UTF-8 mark but is not valid UTF-8: no line is read at all.
  bool invalidUtf8 = false;
};

/// How the library reads these bytes as a text file: the exchange file's reader and the
/// settings file's see the same encoding and the same lines. Never fails; no bytes are
/// an empty file in the ANSI code page.
TextFileReading HowTextFileReads(std::string_view bytes);

}  // namespace text_coding
