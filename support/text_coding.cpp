/*
 * Converts text between UTF-8 and UTF-16, checks UTF-8 and tells a text file's encoding from its
 * byte-order mark. Validation, the code point walk and the decoding to UTF-16 share one function
 * that measures the sequence at an index, so they agree on what is well formed; they differ in
 * what they do with the rest. In the other direction, one writer fills a buffer that must already
 * be large enough, and the appending function sizes its string for it. No state is kept between
 * calls.
 */
#include "text_coding.h"

#include <cstdint>
#include <cstring>

namespace text_coding {
namespace {

// Index of the first byte at or after i that is not ASCII, or size.
std::size_t SkipAscii(const unsigned char* p, std::size_t i, std::size_t size) {
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // The mask holds the top bit of each byte, so the test works in either byte order; the loop
    // below finds which of the eight bytes it was.
    if (word & 0x8080808080808080u) break;
    i += 8;
  }
  while (i < size && p[i] < 0x80) ++i;
  return i;
}

// The length of the well-formed UTF-8 sequence at p[i] (1..4), or 0 when it is not one.
// With maximal set, *maximal receives the length of its longest well-formed prefix
// (at least 1), which is the part that one U+FFFD replaces.
std::size_t Utf8SequenceAt(const unsigned char* p, std::size_t i, std::size_t size,
                           std::size_t* maximal) {
  unsigned char lead = p[i];
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0)
      lo = 0xA0;  // E0 80..9F would be overlong
    else if (lead == 0xED)
      hi = 0x9F;  // ED A0..BF would be a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0)
      lo = 0x90;  // overlong
    else if (lead == 0xF4)
      hi = 0x8F;  // above U+10FFFF
  } else {
    if (maximal) *maximal = 1;  // C0, C1, F5..FF and stray continuation bytes
    return 0;
  }
  std::size_t n = 1;
  // Stops at the first unfit byte or at the end of the input, with n counting the bytes that fit:
  // E2 82 41 ends with n = 2 of 3, F0 80 with n = 1 because 80 is below lo.
  for (; n < need && i + n < size; ++n) {
    unsigned char c = p[i + n];
    if (n == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
  }
  if (n == need) return need;
  if (maximal) *maximal = n;
  return 0;
}

// Checks nothing: n must be the nonzero length that Utf8SequenceAt gave for these bytes. E2 82 AC
// gives 0x2000 | 0x80 | 0x2C = 0x20AC.
char32_t Utf8Value(const unsigned char* p, std::size_t n) {
  switch (n) {
    case 1:
      return p[0];
    case 2:
      return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
      return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
      return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  }
}

void AppendAscii(const unsigned char* p, std::size_t n, std::u16string& out) {
  std::size_t old = out.size();
  out.resize(old + n);
  // Taken after the resize, which may move the buffer.
  char16_t* d = out.data() + old;
  for (std::size_t i = 0; i < n; ++i) d[i] = p[i];
}

}  // namespace

char* PutUtf8(std::u16string_view text, char* d) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    char32_t v = text[i++];
    if (v < 0x80) {
      *d++ = char(v);
      continue;
    }
    if (IsHighSurrogate(char16_t(v)) && i < size && IsLowSurrogate(text[i])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A pair divided between two calls is
      // not joined; each half becomes U+FFFD.
      v = 0x10000 + ((v - 0xD800) << 10) + (text[i++] - 0xDC00);
    } else if (IsSurrogate(char16_t(v))) {
      v = kReplacement;  // a lone surrogate has no UTF-8 form
    }
    if (v < 0x800) {
      *d++ = char(0xC0 | (v >> 6));
    } else if (v < 0x10000) {
      *d++ = char(0xE0 | (v >> 12));
      *d++ = char(0x80 | ((v >> 6) & 0x3F));
    } else {
      *d++ = char(0xF0 | (v >> 18));
      *d++ = char(0x80 | ((v >> 12) & 0x3F));
      *d++ = char(0x80 | ((v >> 6) & 0x3F));
    }
    *d++ = char(0x80 | (v & 0x3F));
  }
  return d;
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (true) {
    i = SkipAscii(p, i, size);
    if (i == size) return true;
    std::size_t n = Utf8SequenceAt(p, i, size, nullptr);
    if (n == 0) return false;
    i += n;
  }
}

void ForEachCodePoint(std::string_view utf8, CodePointFn each, void* context) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t n = Utf8SequenceAt(p, i, utf8.size(), nullptr);
    if (n == 0) {
      // Steps one byte, not the maximal prefix: E2 82 41 is handed over as two invalid bytes and
      // then 'A', where AppendUtf16FromUtf8 gives a single U+FFFD.
      each(context, CodePoint{p[i], utf8.substr(i, 1), false});
      ++i;
      continue;
    }
    each(context, CodePoint{Utf8Value(p + i, n), utf8.substr(i, n), true});
    i += n;
  }
}

void AppendUtf16FromUtf8(std::string_view bytes, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    std::size_t ascii = SkipAscii(p, i, size);
    AppendAscii(p + i, ascii - i, out);
    i = ascii;
    if (i == size) break;
    std::size_t maximal = 1;
    std::size_t n = Utf8SequenceAt(p, i, size, &maximal);
    if (n == 0) {
      out.push_back(kReplacement);
      i += maximal;
      continue;
    }
    char32_t v = Utf8Value(p + i, n);
    if (v >= 0x10000) {
      // 0x1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give DE00.
      v -= 0x10000;
      out.push_back(char16_t(0xD800 + (v >> 10)));
      out.push_back(char16_t(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(char16_t(v));
    }
    i += n;
  }
}

void AppendUtf8FromUtf16(std::u16string_view text, std::string& out) {
  const std::size_t old = out.size();
  out.resize(old + 3 * text.size());  // a code unit gives at most three bytes
  char* end = PutUtf8(text, out.data() + old);
  // Cuts off the unused room: a surrogate pair reserved six bytes and wrote four.
  out.resize(std::size_t(end - out.data()));
}

std::u16string Utf16(std::string_view bytes) {
  std::u16string out;
  AppendUtf16FromUtf8(bytes, out);
  return out;
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  AppendUtf8FromUtf16(text, out);
  return out;
}

Encoding EncodingOf(std::string_view bytes) {
  // substr shortens to what is there, so an input of fewer bytes than the mark simply compares
  // unequal.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::Utf8WithMark;
  if (bytes.substr(0, 2) == "\xFF\xFE") return Encoding::Utf16LE;
  if (bytes.substr(0, 2) == "\xFE\xFF") return Encoding::Utf16BE;
  // UTF-8 without a mark ends here too, as the content is not examined.
  return Encoding::Ansi;
}

std::size_t MarkLength(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8WithMark:
      return 3;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
      return 2;
    case Encoding::Ansi:
      break;
  }
  return 0;
}

}  // namespace text_coding
