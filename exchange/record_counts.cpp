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
  // FieldRule's steps for a line of bytes with no quote, equals sign or control character
  // but the tab (most lines): blanks and tabs separate and everything else is kept, so the
  // fields are the runs between separators. Eight bytes at a time, without a branch on each
  // byte. False, with nothing taken, for any other line.
  bool TakePlain(const unsigned char* p, std::size_t n) {
    if constexpr (std::endian::native != std::endian::little) return false;
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kLows = ~kHighs;
    // The high bit of each byte that is 0 (exact: no borrow crosses bytes).
    const auto zero = [](std::uint64_t x) { return ~(((x & kLows) + kLows) | x) & kHighs; };
    std::uint64_t special = 0;
    std::uint64_t keptBefore = 0;  // the high bit of byte 0: the byte before was kept
    std::size_t ends = 0;          // fields ended by a separator
    std::size_t i = 0;
    const auto word = [&](std::uint64_t w) {
      const std::uint64_t tab = zero(w ^ (kOnes * '\t'));
      const std::uint64_t separator = zero(w ^ (kOnes * ' ')) | tab;
      // Below 0x20: the high bit stays clear after adding 0x60 to the low seven bits.
      const std::uint64_t control = ~(((w & kLows) + kOnes * 0x60) | w) & kHighs;
      special |= (control & ~tab) | zero(w ^ (kOnes * '"')) | zero(w ^ (kOnes * '='));
      const std::uint64_t kept = ~separator & kHighs;
      // The high bits of the separators after a kept byte, summed into the top byte.
      ends += static_cast<std::size_t>((((separator & ((kept << 8) | keptBefore)) >> 7) * kOnes) >> 56);
      keptBefore = kept >> 56;
    };
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      word(w);
    }
    if (i < n) {
      // The last bytes, the word filled up with blanks (which end a field as the line's end
      // does not: taken back below).
      std::uint64_t w = kOnes * ' ';
      std::memcpy(&w, p + i, n - i);
      const bool lastKept = p[n - 1] != ' ' && p[n - 1] != '\t';
      word(w);
      if (lastKept) --ends;
      keptBefore = lastKept ? 0x80 : 0;
    }
    if (special != 0) return false;
    std::size_t k = 0;
    while (k < n && (p[k] == ' ' || p[k] == '\t')) ++k;
    for (; k < n && keyLength < kKeyLength && p[k] != ' ' && p[k] != '\t'; ++k) {
      key[keyLength++] = p[k] < 0x80 ? p[k] : u'\x80';
    }
    fieldIndex = static_cast<int>(std::min<std::size_t>(ends, Fields::kMaxFields - 1));
    filled = keptBefore != 0;
    return true;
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
      for (int k = entity_kind::kFirst; k <= entity_kind::kLast; ++k) {
        if (rule->stores.Has(k)) ++kinds[static_cast<std::size_t>(k)];
      }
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
        if (!line.TakePlain(p + begin, end - begin)) {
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
