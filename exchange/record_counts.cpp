// The pass before a large load: how many of each entity a file's lines can give, found
// on its bytes as they stand, so that each list gets its room once.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "detail/fields.h"
#include "detail/growth_rule.h"
#include "detail/record_keywords.h"
#include "detail/record_rules.h"
#include "detail/stored_entities.h"
#include "detail/textfile.h"
#include "entity_kinds.h"
#include "text_coding.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace exchange_detail {
namespace {

// Below this size growing by doubling costs little.
constexpr std::size_t kReserveFrom = 1 << 20;

// Room for n elements beyond the count, rounded up to the growth rule's thousands, so that
// the growth rule's resizes stay within it. Only a hint: room that cannot be had is not
// taken, and the list grows as the records come.
template <class T>
void ReserveMore(std::vector<T>& list, int count, std::size_t n) {
  const std::size_t want = GrowthLength(static_cast<std::size_t>(count) + n);
  if (want <= list.capacity()) return;
  try {
    list.reserve(want);
  } catch (const std::bad_alloc&) {
  }
}


// What one line is to the rules, found without decoding it: the number of its fields,
// counted by SplitFields's rules, and the start of field 0 as far as a keyword can reach.
// Code units beyond ASCII become U+0080, which no keyword holds.
struct LineShape {
  static constexpr std::size_t kKeyLength = 8;  // longer than every keyword
  char16_t key[kKeyLength] = {};
  std::size_t keyLength = 0;
  int fieldIndex = 0;
  bool filled = false;  // the current field has a character
  FieldRule rule;

  // Takes the next code unit of the line.
  void Take(char16_t c) {
    switch (rule.Take(c)) {
      case FieldRule::Keep:
        if (fieldIndex == 0 && keyLength < kKeyLength) key[keyLength++] = c < 0x80 ? c : u'\x80';
        filled = true;
        break;
      case FieldRule::Drop:
        break;
      case FieldRule::Separate:
        if (filled && fieldIndex < Fields::kMaxFields - 1) {
          ++fieldIndex;
          filled = false;
        }
        break;
    }
  }
#if defined(__SSE2__) || defined(_M_X64)
  // The sum of the 16 bytes of v.
  static std::size_t LaneSum(__m128i v) {
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  // FieldRule's steps for a line of bytes with no quote, equals sign or control character
  // but the tab (most lines): blanks and tabs separate and everything else is kept, so the
  // fields are the runs between separators, and a field ends at each separator that follows
  // a kept byte. Sixteen bytes at a time with SSE2, without a branch on each byte; room is
  // how many bytes from p may be read (at least n). False, with nothing taken, for any other
  // line, and always where SSE2 is missing (the caller then takes the line unit by unit).
  bool TakePlain(const unsigned char* p, std::size_t n, std::size_t room) {
#if defined(__SSE2__) || defined(_M_X64)
    // 16 bytes of 0xFF, then 16 of 0: the 16 bytes from kValid + 16 - r keep the first r.
    alignas(16) static constexpr unsigned char kValid[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    const __m128i quote = _mm_set1_epi8('"'), equals = _mm_set1_epi8('=');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    __m128i special = _mm_setzero_si128();
    __m128i keptBefore = _mm_setzero_si128();  // byte 15: the last byte of the block before
    __m128i ends = _mm_setzero_si128();  // fields ended, per byte lane, for up to 255 blocks
    std::size_t fieldEnds = 0, blocks = 0;
    __m128i head = _mm_setzero_si128();  // the first block: field 0 starts there
    unsigned headKept = 0;
    for (std::size_t at = 0; at < n; at += 16) {
      __m128i v;
      if (at + 16 <= room) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      } else {  // the text's last bytes: never read past them
        alignas(16) unsigned char last[16] = {};
        std::memcpy(last, p + at, std::min<std::size_t>(16, room - at));
        v = _mm_load_si128(reinterpret_cast<const __m128i*>(last));
      }
      const __m128i valid =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(kValid + 16 - std::min<std::size_t>(16, n - at)));
      const __m128i tabs = _mm_cmpeq_epi8(v, tab);
      const __m128i separator = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank), tabs), valid);
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, lastControl), v);  // 0x00..0x1F
      special = _mm_or_si128(
          special, _mm_and_si128(_mm_or_si128(_mm_andnot_si128(tabs, control),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, quote),
                                                           _mm_cmpeq_epi8(v, equals))),
                                 valid));
      const __m128i kept = _mm_andnot_si128(separator, valid);
      const __m128i before = _mm_or_si128(_mm_slli_si128(kept, 1), _mm_srli_si128(keptBefore, 15));
      ends = _mm_sub_epi8(ends, _mm_and_si128(separator, before));  // 0xFF is -1
      keptBefore = kept;
      if (at == 0) {
        head = v;
        headKept = static_cast<unsigned>(_mm_movemask_epi8(kept));
      }
      if (++blocks == 255) {  // before a lane could pass 255
        fieldEnds += LaneSum(ends);
        ends = _mm_setzero_si128();
        blocks = 0;
      }
    }
    if (_mm_movemask_epi8(special) != 0) return false;
    fieldEnds += LaneSum(ends);
    if ((headKept & 1) != 0) {
      // Field 0 starts the line (most lines): its first eight bytes widened at once, bytes
      // above 0x80 made 0x80; the key is as long as the run of kept bytes.
      const __m128i units =
          _mm_unpacklo_epi8(_mm_min_epu8(head, _mm_set1_epi8(static_cast<char>(0x80))), _mm_setzero_si128());
      _mm_storeu_si128(reinterpret_cast<__m128i*>(key), units);
      keyLength = std::min<std::size_t>(kKeyLength, static_cast<std::size_t>(std::countr_one(headKept)));
    } else {
      std::size_t k = 0;
      while (k < n && (p[k] == ' ' || p[k] == '\t')) ++k;
      for (; k < n && keyLength < kKeyLength && p[k] != ' ' && p[k] != '\t'; ++k) {
        key[keyLength++] = p[k] < 0x80 ? p[k] : u'\x80';
      }
    }
    fieldIndex = static_cast<int>(std::min<std::size_t>(fieldEnds, Fields::kMaxFields - 1));
    filled = n > 0 && p[n - 1] != ' ' && p[n - 1] != '\t';
    return true;
#else
    static_cast<void>(p);
    static_cast<void>(n);
    static_cast<void>(room);
    return false;
#endif
  }
  const RecordRule* Rule() const {
    return FindRule(std::u16string_view(key, keyLength),
                    fieldIndex == 0 && !filled ? 0 : fieldIndex + 1);
  }
};

// How many of each entity the file's lines can give: each line is judged by the rule that
// takes it, with the one piece of state that decides a kind, whether a dimension is open
// ("msg" until the next entity or group record). A folded "sl" record is counted for every
// smaller solid it can become too. The counts can exceed what the load stores (a UTF-8 file
// that turns out invalid stores nothing) but never fall short of it.
struct RecordCounts {
  std::array<std::size_t, entity_kind::kLast + 1> kinds{};
  std::size_t entities = 0;
  bool dimensionOpen = false;

  void Count(const LineShape& line) {
    const RecordRule* rule = line.Rule();
    if (rule == nullptr) return;
    if (rule->dimension != DimensionStep::Keep)
      dimensionOpen = rule->dimension == DimensionStep::Open;
    if (rule->stores.Empty()) return;
    if (rule->watch == Watch::DimensionLine && dimensionOpen) return;  // held for the dimension
    if (rule->watch == Watch::Dimension) {
      const bool dimension =
          dimensionOpen &&
          TextKindOf(std::u16string_view(line.key, line.keyLength)) == keyword::kDimensionTextKind;
      ++kinds[dimension ? entity_kind::Dimension : entity_kind::Text];
    } else {
      rule->stores.ForEach([this](int kind) { ++kinds[static_cast<std::size_t>(kind)]; });
    }
    ++entities;
    dimensionOpen = false;
  }

  // Judges every line of the text, as the decoder cuts them.
  void CountLines(const textfile::Units& units) {
    textfile::WalkLines(units, [&](std::size_t begin, std::size_t end, bool) {
      LineShape line;
      if (units.Bytes8()) {
        const unsigned char* p = units.Data();
        if (!line.TakePlain(p + begin, end - begin, units.Size() - begin)) {
          for (std::size_t i = begin; i < end; ++i) line.Take(p[i]);
        }
      } else {
        for (std::size_t i = begin; i < end; ++i) line.Take(units[i]);
      }
      Count(line);
    });
  }
};

// A large file's lists would grow by doubling as the records come, holding the old and the
// new storage at once at every step: for a file of the shortest records of the largest
// entities (a dimension is 256 bytes for 17 bytes of file) that alone is fifty times the
// file. So the lines are judged first, and each list gets its room at once, for the records
// that can reach it and no more. Only a hint: room that cannot be had is not taken, and
// unused room is never touched.
}  // namespace

void ReserveForLargeFile(TJGdata& d, std::string_view bytes, bool dimensionOpen) {
  if (bytes.size() < kReserveFrom) return;
  RecordCounts counts;
  counts.dimensionOpen = dimensionOpen;
  const text_coding::Encoding encoding = text_coding::EncodingOf(bytes);
  counts.CountLines(textfile::Units(bytes.substr(text_coding::MarkLength(encoding)), encoding));
  ReserveMore(d.EntNo, d.EntN, counts.entities);
  ForEachKind([&](auto kind) {
    using Row = decltype(kind);
    ReserveMore(d.*Row::list, d.*Row::count, counts.kinds[Row::code]);
  });
}


}  // namespace exchange_detail
