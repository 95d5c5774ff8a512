// The record rules as the reader, the counting pass before a large load and the checking
// parse share them: one row per record, and the search for the row that takes a line
// (reader.cpp). Not installed.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "detail/fields.h"
#include "entity_kinds.h"
#include "text_coding.h"

namespace exchange_detail {

enum class Match : unsigned char {
  Contains,     // field 0 contains the keyword anywhere
  Whole,        // field 0 equals the keyword
  Prefix,       // field 0 begins with the keyword; the rest carries a value
  TextKeyword,  // field 0 is one of the ten text keywords of kTextKinds
  Any,          // no keyword: every field 0
};

struct CountTest {
  int least;
  int most;
  constexpr bool Holds(int count) const { return count >= least && count <= most; }
};
constexpr CountTest AnyCount() { return {1, Fields::kMaxFields}; }
constexpr CountTest AtLeast(int n) { return {n, Fields::kMaxFields}; }
constexpr CountTest Exactly(int n) { return {n, n}; }

// The kinds of entity a rule can store, one bit per kind code, in as many words as the
// codes need.
class KindSet {
public:
  constexpr KindSet() = default;
  constexpr KindSet(std::initializer_list<entity_kind::Code> kinds) {
    for (const entity_kind::Code kind : kinds) words_[Word(kind)] |= Bit(kind);
  }
  constexpr bool Empty() const {
    for (const std::uint32_t w : words_) {
      if (w != 0) return false;
    }
    return true;
  }
  constexpr bool Has(int kind) const { return (words_[Word(kind)] & Bit(kind)) != 0; }
  // Calls f with each kind code in the set, lowest first.
  template <class F>
  constexpr void ForEach(F&& f) const {
    for (std::size_t w = 0; w < words_.size(); ++w) {
      for (std::uint32_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        f(static_cast<int>(w * kWordBits) + std::countr_zero(bits));
      }
    }
  }
  // The highest kind code: for an "sl" row the solid of all the points given, since the
  // solids of fewer points have the lower codes.
  constexpr int Highest() const {
    int kind = -1;
    for (int k = 0; k <= entity_kind::kLast; ++k) {
      if (Has(k)) kind = k;
    }
    return kind;
  }

private:
  static constexpr std::size_t kWordBits = 32;
  static constexpr std::size_t Word(int kind) { return static_cast<std::size_t>(kind) / kWordBits; }
  static constexpr std::uint32_t Bit(int kind) {
    return std::uint32_t{1} << (static_cast<std::size_t>(kind) % kWordBits);
  }
  std::array<std::uint32_t, entity_kind::kLast / kWordBits + 1> words_{};
};
static_assert(KindSet{static_cast<entity_kind::Code>(entity_kind::kLast)}.Highest() ==
                  entity_kind::kLast,
              "a kind set holds every kind code");
static_assert(entity_kind::Solid2 < entity_kind::Solid3 &&
                  entity_kind::Solid3 < entity_kind::Solid4,
              "KindSet::Highest takes the solid of the most points");

// What a checking load reports after a rule has applied, beyond what its reads report.
enum class Watch : unsigned char {
  None,
  HexDigit,       // "lg", "ly": the digit after the keyword, read as hexadecimal
  CcDigit,        // "cc": the digit 0 to 8 after the keyword
  IndexPoint,     // "hp": its number
  IndexNumber,    // "hhp": its number, for the next entity
  RGBValues,      // "hrgb": values beyond the table
  FontCut,        // "cn$": a name cut short
  SolidReduced,   // "sl": stored as a solid of fewer points than given
  DimensionLine,  // the bare line record after "msg": held for the dimension
  Dimension,      // a text record: a "cs" text after "msg" made a dimension
};

// What a rule does to an open dimension ("msg" up to its "cs" text). Storing an entity
// ends it too, but for the bare line record it holds.
enum class DimensionStep : unsigned char { Keep, Open, End };

// What a rule does to the object with the fields of its line.
using Effect = void (*)(TJGdata&, const Fields&);

struct RecordRule {
  std::u16string_view key;
  Match how;
  CountTest count;
  Effect apply;
  KindSet stores = {};  // the kinds of entity it can store
  Watch watch = Watch::None;
  DimensionStep dimension = DimensionStep::Keep;
};

/// Every row, in list order.
std::span<const RecordRule> AllRules();
/// rule's keyword test on field 0.
bool Matches(const RecordRule& rule, std::u16string_view field0);
/// The first rule that takes a line of count fields beginning with field0, or null.
const RecordRule* FindRule(std::u16string_view field0, int count);
inline const RecordRule* FindRule(const Fields& f) { return FindRule(f[0], f.Count()); }

// Every text record keeps its own copy of the font in force, so a file of one long font
// name and many short texts would cost that name's length per text. A font is named by its
// face name, which Windows ends at 31 characters: a name read is cut there, short of a lone
// half of a surrogate pair.
inline constexpr std::size_t kLongestFontName = 31;

inline std::u16string_view FontName(std::u16string_view name) {
  return text_coding::CutKeepingPairs(name, kLongestFontName);
}

/// Before a load of bytes of a megabyte or more, room in each list for the entities its
/// lines can give (record_counts.cpp); dimensionOpen is whether a "msg" is open.
void ReserveForLargeFile(TJGdata& d, std::string_view bytes, bool dimensionOpen);

}  // namespace exchange_detail
