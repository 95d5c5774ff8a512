#include "detail/textfile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "text_coding.h"

namespace textfile {
namespace {

using text_coding::IsHighSurrogate;
using text_coding::IsLowSurrogate;
using text_coding::IsSurrogate;

// True when some byte of the word is CR or LF (the classic "has a zero byte" test applied
// to the word with each of them cancelled out).
bool HasLineBreak(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  std::uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
  return (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
}

}  // namespace

Units::Units(std::string_view body, Encoding encoding)
    : p_(reinterpret_cast<const unsigned char*>(body.data())),
      bodySize_(body.size()),
      width_(encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE ? 2 : 1),
      bigEndian_(encoding == Encoding::Utf16BE) {
  if (width_ == 1) {
    const std::size_t nul = body.find('\0');
    whole_ = end_ = std::min(nul, body.size());
    if (nul != std::string_view::npos) nulAt_ = nul;
    return;
  }
  const std::size_t units = body.size() / 2;
  std::size_t i = 0;
  while (i < units && (p_[2 * i] | p_[2 * i + 1]) != 0) ++i;
  whole_ = end_ = i;
  if (i < units) {
    nulAt_ = 2 * i;
  } else if (body.size() % 2 != 0) {
    ++end_;  // the odd byte's U+FFFD
  }
}

std::string_view Units::BytesOf(std::size_t begin, std::size_t end) const {
  const std::size_t from = std::min(begin * width_, bodySize_), to = std::min(end * width_, bodySize_);
  return {reinterpret_cast<const char*>(p_) + from, to - from};
}

bool Units::NulBeginsLine() const {
  if (nulAt_ == std::string_view::npos) return false;
  if (whole_ == 0) return true;
  const char16_t before = (*this)[whole_ - 1];
  return before == u'\r' || before == u'\n';
}

namespace {

// The lines of a text of bytes from start on, looking for the first line break from first
// on; ascii tells whether the bytes of the line that began at start and came before first
// were all ASCII. Eight bytes at a time at most: the short end of a text, or a whole text
// where no vector instructions are at hand.
void WalkByteLines(const unsigned char* p, std::size_t size, std::size_t start, std::size_t first,
                   bool ascii, LineSpanFn span, void* context) {
  std::size_t i = first;
  while (start < size) {
    // Eight bytes at a time while there is no break among them.
    std::uint64_t high = 0;
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (HasLineBreak(word)) break;
      high |= word;
      i += 8;
    }
    while (i < size && p[i] != '\r' && p[i] != '\n') high |= p[i++];
    span(context, start, i, ascii && (high & 0x8080808080808080u) == 0);
    if (i + 1 < size && p[i] == '\r' && p[i + 1] == '\n') ++i;
    start = i = i + 1;
    ascii = true;
  }
}

}  // namespace

void WalkLines(const Units& units, LineSpanFn span, void* context) {
  const std::size_t size = units.Size();
  if (units.Bytes8()) {
    const unsigned char* p = units.Data();
    std::size_t start = 0;  // of the current line
    bool ascii = true;      // the current line's bytes before the block are ASCII
    std::size_t block = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen bytes at a time: a mask of the breaks among them and one of the bytes above
    // 0x7F, and a line for each break, so a block with two breaks is looked at once.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; block + 16 <= size; block += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + block));
      unsigned breaks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
      unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      // Only what lies from the current line's start on (a CR LF may have ended the last
      // line with this block's first byte).
      if (start > block) {
        const unsigned from = ~0u << (start - block);
        breaks &= from;
        high &= from;
      }
      while (breaks != 0) {
        const unsigned at = static_cast<unsigned>(std::countr_zero(breaks));
        span(context, start, block + at, ascii && (high & ((1u << at) - 1)) == 0);
        std::size_t next = block + at + 1;
        if (p[block + at] == '\r' && next < size && p[next] == '\n') ++next;
        start = next;
        ascii = true;
        const std::size_t skip = next - block;  // 1 to 17
        const unsigned from = skip < 16 ? ~0u << skip : 0u;
        breaks &= from;
        high &= from;
      }
      if (high != 0) ascii = false;
    }
#endif
    WalkByteLines(p, size, start, std::max(block, start), ascii, span, context);
    return;
  }
  std::size_t start = 0;
  while (start < size) {
    std::size_t i = start;
    while (i < size && units[i] != u'\r' && units[i] != u'\n') ++i;
    span(context, start, i, false);
    if (i + 1 < size && units[i] == u'\r' && units[i + 1] == u'\n') ++i;
    start = i + 1;
  }
}

namespace {

// Widens n bytes below 0x80 at s to code units at d. With SSE2 a line of 8 units or more
// goes in blocks of 16 (or 8), the last one overlapping the one before, so no line needs a
// byte-by-byte tail: a line of 20 bytes is widened as bytes 0..15 and 4..19.
void WidenAscii(const unsigned char* s, std::size_t n, char16_t* d) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i zero = _mm_setzero_si128();
  if (n >= 16) {
    const auto widen16 = [&](std::size_t k) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_unpacklo_epi8(b, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k + 8), _mm_unpackhi_epi8(b, zero));
    };
    std::size_t k = 0;
    for (; k + 16 <= n; k += 16) widen16(k);
    if (k < n) widen16(n - 16);
    return;
  }
  if (n >= 8) {
    const auto widen8 = [&](std::size_t k) {
      const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_unpacklo_epi8(b, zero));
    };
    widen8(0);
    widen8(n - 8);
    return;
  }
#endif
  for (std::size_t k = 0; k < n; ++k) d[k] = s[k];
}

}  // namespace

Decoded DecodeLines(std::string_view bytes, LineFn sink, void* context) {
  Decoded decoded;
  decoded.encoding = text_coding::EncodingOf(bytes);
  const std::string_view body = bytes.substr(text_coding::MarkLength(decoded.encoding));
  if (decoded.encoding == Encoding::Utf8WithMark && !text_coding::IsValidUtf8(body)) {
    return decoded;  // strict: no text at all
  }
  const Units units(body, decoded.encoding);
  decoded.nulAt = units.NulAt();
  decoded.nulBeginsLine = units.NulBeginsLine();
  std::optional<platform::AnsiCodec> codec;
  if (decoded.encoding == Encoding::Ansi) codec.emplace();
  std::u16string line;
  WalkLines(units, [&](std::size_t begin, std::size_t end, bool ascii) {
    const std::size_t n = end - begin;
    const std::string_view raw = units.BytesOf(begin, end);
    if (!units.Bytes8()) {
      line.resize(n);
      constexpr bool kHostLittle = std::endian::native == std::endian::little;
      const bool little = decoded.encoding == Encoding::Utf16LE;
      if (little == kHostLittle && raw.size() == 2 * n) {
        std::memcpy(line.data(), raw.data(), 2 * n);
      } else {
        for (std::size_t k = 0; k < n; ++k) line[k] = units[begin + k];
      }
      sink(context, Line{line, raw});
    } else if (ascii) {
      // Plain ASCII: widened into the reused buffer, which only ever grows.
      if (line.size() < n) line.resize(n);
      WidenAscii(units.Data() + begin, n, line.data());
      sink(context, Line{std::u16string_view(line.data(), n), raw});
    } else {
      line.clear();
      if (codec) {
        codec->Decode(raw, line);
      } else {
        text_coding::AppendUtf16FromUtf8(raw, line);
      }
      sink(context, Line{line, raw});
    }
  });
  return decoded;
}

// The bytes the ANSI codec gives for each character met so far, in pages of 256
// characters made on first use: the codec is asked once per distinct character, not once
// per run of text. An entry is 0 while unknown, otherwise its length (1..3) in the top
// byte and the bytes from the lowest up. The code pages in question convert every
// character on its own, so this gives exactly the codec's bytes; surrogates always go to
// the codec, which keeps a pair together.
struct LineEncoder::AnsiTable {
  std::unique_ptr<std::uint32_t[]> pages[256];
};

LineEncoder::LineEncoder(bool utf8WithMark)
    : utf8_(utf8WithMark), codePage_(utf8WithMark ? 65001 : platform::AnsiCodePage()) {
  if (codePage_ == 65001) {
    utf8_ = true;
    std::memcpy(Room(3), "\xEF\xBB\xBF", 3);
    used_ = 3;
  } else {
    codec_ = std::make_unique<platform::AnsiCodec>();
  }
}

LineEncoder::~LineEncoder() = default;
LineEncoder::LineEncoder(LineEncoder&&) noexcept = default;
LineEncoder& LineEncoder::operator=(LineEncoder&&) noexcept = default;

void LineEncoder::Reserve(std::size_t bytes) {
  if (bytes > bytes_.size()) bytes_.resize(bytes);
}

std::string LineEncoder::TakeBytes() {
  bytes_.resize(used_);
  used_ = 0;
  std::string out = std::move(bytes_);
  bytes_.clear();
  return out;
}

void LineEncoder::Grow(std::size_t n) {
  bytes_.resize(std::max({bytes_.size() * 2, used_ + n, std::size_t(64)}));
}

namespace {

#if defined(__SSE2__) || defined(_M_X64)
// Narrows the 16 units at s + k to d + k and gathers their bits in any.
inline void Narrow16(const char16_t* s, char* d, std::size_t k, __m128i& any) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k + 8));
  any = _mm_or_si128(any, _mm_or_si128(a, b));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(a, b));
}

inline void Narrow8(const char16_t* s, char* d, std::size_t k, __m128i& any) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
  any = _mm_or_si128(any, a);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(a, a));
}
#endif

// Narrows text to one byte per code unit at d and tells whether every unit was ASCII (when
// not, the bytes written are to be written again). With SSE2 the units go sixteen at a
// time, the last block overlapping the one before, so no line needs a unit-by-unit tail;
// a line of 16 to 64 units, most of them, takes four blocks whatever its length, which
// spares the mispredicted branches of a loop whose length changes from line to line.
bool NarrowAscii(const char16_t* s, std::size_t size, char* d) {
#if defined(__SSE2__) || defined(_M_X64)
  if (size >= 8) {
    __m128i any = _mm_setzero_si128();
    if (size < 16) {
      Narrow8(s, d, 0, any);
      Narrow8(s, d, size - 8, any);
    } else if (size <= 64) {
      const std::size_t last = size - 16;
      Narrow16(s, d, 0, any);
      Narrow16(s, d, std::min<std::size_t>(16, last), any);
      Narrow16(s, d, std::min<std::size_t>(32, last), any);
      Narrow16(s, d, last, any);  // min(48, last): last when size <= 64
    } else {
      std::size_t k = 0;
      for (; k + 16 <= size; k += 16) Narrow16(s, d, k, any);
      if (k < size) Narrow16(s, d, size - 16, any);
    }
    const __m128i high = _mm_and_si128(any, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  unsigned any = 0;
  for (std::size_t k = 0; k < size; ++k) {
    any |= s[k];
    d[k] = char(s[k]);
  }
  return any < 0x80;
}

}  // namespace

void LineEncoder::Convert(std::u16string_view text) {
  // Most text is ASCII: narrow it all at once and look afterwards whether that was right;
  // otherwise it is done again run by run.
  if (NarrowAscii(text.data(), text.size(), Room(text.size()))) {
    used_ += text.size();
    return;
  }
  ConvertMixed(text);
}

void LineEncoder::ConvertMixed(std::u16string_view text) {
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    std::size_t start = i;
    while (i < size && text[i] < 0x80) ++i;
    if (i > start) {
      char* d = Room(i - start);
      for (std::size_t k = start; k < i; ++k) *d++ = char(text[k]);
      used_ += i - start;
    }
    start = i;
    while (i < size && text[i] >= 0x80) ++i;
    if (i > start) {
      std::u16string_view run = text.substr(start, i - start);
      if (utf8_) {
        char* d = Room(3 * run.size());
        used_ = std::size_t(text_coding::PutUtf8(run, d) - bytes_.data());
      } else {
        EncodeAnsi(run);
      }
    }
  }
}

void LineEncoder::EncodeAnsi(std::u16string_view text) {
  if (!table_) table_ = std::make_unique<AnsiTable>();
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (IsSurrogate(c)) {
      std::size_t end = i + 1;
      while (end < text.size() && IsSurrogate(text[end])) ++end;
      scratch_.clear();
      codec_->Encode(text.substr(i, end - i), scratch_);
      std::memcpy(Room(scratch_.size()), scratch_.data(), scratch_.size());
      used_ += scratch_.size();
      i = end;
      continue;
    }
    auto& page = table_->pages[c >> 8];
    if (!page) page = std::make_unique<std::uint32_t[]>(256);
    std::uint32_t& entry = page[c & 0xFF];
    if (entry == 0) {
      scratch_.clear();
      codec_->Encode(std::u16string_view(&c, 1), scratch_);
      if (scratch_.empty() || scratch_.size() > 3) {
        std::memcpy(Room(scratch_.size()), scratch_.data(), scratch_.size());
        used_ += scratch_.size();
        ++i;
        continue;
      }
      entry = std::uint32_t(scratch_.size()) << 24;
      for (std::size_t k = 0; k < scratch_.size(); ++k) {
        entry |= std::uint32_t(static_cast<unsigned char>(scratch_[k])) << (8 * k);
      }
    }
    const std::size_t length = entry >> 24;
    char* d = Room(length);
    for (std::size_t k = 0; k < length; ++k) d[k] = char(entry >> (8 * k));
    used_ += length;
    ++i;
  }
}

void LineEncoder::AppendWithSurrogates(std::u16string_view part) {
  if (part.empty()) return;
  if (!pending_.empty()) {
    if (IsLowSurrogate(part.front())) {
      pending_.push_back(part.front());
      part.remove_prefix(1);
    }
    ConvertPending();  // the pair, or a lone high surrogate
    if (part.empty()) return;
  }
  if (IsHighSurrogate(part.back())) {
    pending_.push_back(part.back());
    part.remove_suffix(1);
  }
  Convert(part);
}

void LineEncoder::ConvertPending() {
  Convert(pending_);
  pending_.clear();
}

}  // namespace textfile

namespace text_coding {

TextFileReading HowTextFileReads(std::string_view bytes) {
  TextFileReading reading;
  reading.encoding =
      textfile::DecodeLines(bytes, [&reading](std::u16string_view) { ++reading.lines; }).encoding;
  switch (reading.encoding) {
    case Encoding::Utf8WithMark:
      reading.codePage = 65001;
      reading.invalidUtf8 = !IsValidUtf8(bytes.substr(MarkLength(reading.encoding)));
      break;
    case Encoding::Utf16LE:
      reading.codePage = 1200;
      break;
    case Encoding::Utf16BE:
      reading.codePage = 1201;
      break;
    case Encoding::Ansi:
      reading.codePage = platform::AnsiCodePage();
      break;
  }
  return reading;
}

}  // namespace text_coding
