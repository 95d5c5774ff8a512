// Splitting an exchange-file line into fields, and the values cut out of field 0.
#include "detail/fields.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "JwwGaibu.h"
#include "detail/number_syntax.h"
#include "detail/record_keywords.h"

namespace exchange_detail {

void SplitFields(std::u16string_view line, Fields& fields) {
  SplitFields(line, fields, Fields::kLongestLine);
}

namespace {

// Where the blanks and tabs are among 16 code units, and where the units are that the
// quick scan leaves to FieldRule: every other unit up to '"' (the quote and the control
// characters) and '='. Bit k is unit k.
struct BlockClasses {
  unsigned separators;
  unsigned others;
};

// Copies the 16 units at from to to and tells their classes.
BlockClasses CopyBlock(const char16_t* from, char16_t* to) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), b);
  // Every unit that matters is below 0x100: the units, capped at 0xFF (c less its excess
  // over 0xFF), as one byte each.
  const __m128i cap = _mm_set1_epi16(0xFF);
  const __m128i bytes = _mm_packus_epi16(_mm_sub_epi16(a, _mm_subs_epu16(a, cap)),
                                         _mm_sub_epi16(b, _mm_subs_epu16(b, cap)));
  const __m128i separators = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  // Up to '"' the unsigned difference saturates to 0.
  const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8('"')), _mm_setzero_si128());
  const __m128i special = _mm_or_si128(low, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')));
  const auto separatorBits = static_cast<unsigned>(_mm_movemask_epi8(separators));
  return {separatorBits, static_cast<unsigned>(_mm_movemask_epi8(special)) & ~separatorBits};
#else
  BlockClasses classes{0, 0};
  for (unsigned k = 0; k < Fields::kBlock; ++k) {
    const char16_t c = from[k];
    to[k] = c;
    if (c == u' ' || c == u'\t') {
      classes.separators |= 1u << k;
    } else if (c <= u'"' || c == u'=') {
      classes.others |= 1u << k;
    }
  }
  return classes;
#endif
}

// The classes of up to 64 units, bit k unit k: a stretch of the line is scanned at once.
struct StretchClasses {
  std::uint64_t separators = 0;
  std::uint64_t others = 0;
};
constexpr std::size_t kStretch = 64;

// Copies the units [at, at + 64) of line, or up to its end, to the same place in out and
// tells their classes, with no unit-by-unit tail. The last block is the one that ends with
// the stretch, overlapping the one before (a line of 20 units: 0..15 and 4..19). When less
// than a block is left of a longer line, it is the block that ends with the line less the
// units already scanned (a line of 70 units: 54..69, the bits of 54..63 shifted out). A line
// shorter than a block is read from its copy, blanks after it.
StretchClasses CopyStretch(std::u16string_view line, std::size_t at, char16_t* out) {
  constexpr std::size_t kBlock = Fields::kBlock;
  StretchClasses stretch;
  const std::size_t left = line.size() - at;
  const char16_t* const from = line.data() + at;
  char16_t* const to = out + at;
  if (left >= kBlock) {
    const std::size_t last = std::min(left, kStretch) - kBlock;
    const auto take = [&](std::size_t k) {
      const BlockClasses classes = CopyBlock(from + k, to + k);
      stretch.separators |= std::uint64_t{classes.separators} << k;
      stretch.others |= std::uint64_t{classes.others} << k;
    };
    for (std::size_t k = 0; k < last; k += kBlock) take(k);
    take(last);
  } else if (at != 0) {
    const std::size_t back = kBlock - left;
    const BlockClasses classes = CopyBlock(from - back, to - back);
    stretch.separators = classes.separators >> back;
    stretch.others = classes.others >> back;
  } else {
    static constexpr char16_t kBlanks[kBlock] = {u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ',
                                                 u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' '};
    std::memcpy(out + left, kBlanks, sizeof kBlanks);
    std::memcpy(out, from, left * sizeof(char16_t));
    const BlockClasses classes = CopyBlock(out, out);
    stretch.separators = classes.separators;
    stretch.others = classes.others;
  }
  return stretch;
}

}  // namespace

void SplitFields(std::u16string_view line, Fields& fields, std::size_t longest) {
  fields.count_ = 0;
  const std::size_t size = line.size();
  if (size == 0 || size > std::min(longest, Fields::kLongestLine)) return;

  // Every field is a run of the line's characters minus the dropped ones, so one buffer of
  // the line's length (and room for a block past its end) holds them all.
  char16_t* out = fields.inline_;
  if (size + Fields::kBlock > std::size(fields.inline_)) {
    fields.heap_.resize(size + Fields::kBlock);
    out = fields.heap_.data();
  }
  fields.text_ = out;

  int* const start = fields.start_;
  int* const length = fields.length_;
  int field = 0;

  // Most lines hold only units that FieldRule keeps and blanks and tabs that separate:
  // their fields are the runs between separators, found 64 units at a time from the bits
  // of the separators while the line is copied as it is ("ci 1 2" gives the fields at 0,
  // 3 and 5, the blanks left between them). At the first other unit the rule takes over,
  // unit by unit, from where the scan got to.
  bool inField = false;  // the unit before is the current field's
  std::size_t at = 0;    // where the rule takes over
  for (std::size_t stretch = 0;; stretch += kStretch) {
    if (stretch >= size) {
      // The whole line is scanned: the last field ends with it, empty after a separator.
      if (!inField) {
        start[field] = static_cast<int>(size);
        length[field] = 0;
        fields.count_ = field == 0 ? 0 : field + 1;
      } else {
        length[field] = static_cast<int>(size) - start[field];
        fields.count_ = field + 1;
      }
      return;
    }
    const StretchClasses classes = CopyStretch(line, stretch, out);
    const std::size_t left = size - stretch;
    std::uint64_t valid = left >= kStretch ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    const std::uint64_t others = classes.others & valid;
    if (others != 0) valid = (std::uint64_t{1} << std::countr_zero(others)) - 1;
    // A field begins at a kept unit after a separator and ends at a separator after a kept
    // unit.
    const std::uint64_t kept = ~classes.separators & valid;
    const std::uint64_t keptBefore = (kept << 1) | (inField ? 1u : 0u);
    std::uint64_t starts = kept & ~keptBefore;
    std::uint64_t ends = ~kept & keptBefore & valid;
    const int base = static_cast<int>(stretch);
    if (field + static_cast<int>(kStretch) < Fields::kMaxFields) {
      // No field of this stretch can be the 400th: the starts, then the ends.
      for (int next = inField ? field + 1 : field; starts != 0; starts &= starts - 1) {
        start[next++] = base + std::countr_zero(starts);
      }
      for (; ends != 0; ends &= ends - 1) {
        length[field] = base + std::countr_zero(ends) - start[field];
        ++field;
      }
    } else {
      // Near the 400th field: one change at a time, in order (they alternate).
      bool open = inField;
      for (std::uint64_t changes = starts | ends; changes != 0; changes &= changes - 1) {
        const int pos = base + std::countr_zero(changes);
        if (!open) {
          start[field] = pos;
        } else {
          length[field] = pos - start[field];
          if (field == Fields::kMaxFields - 1) {
            // Fields after the 400th are dropped; the count stays 400.
            fields.count_ = Fields::kMaxFields;
            return;
          }
          ++field;
        }
        open = !open;
      }
    }
    if (valid != 0) inField = (kept & (valid ^ (valid >> 1))) != 0;  // the last unit scanned
    if (others != 0) {
      at = stretch + static_cast<std::size_t>(std::countr_zero(others));
      break;
    }
  }

  // From here the copy is written again as the rule keeps units, back to back (pos never
  // passes the unit read); an empty current field begins where the next kept unit goes.
  int pos = static_cast<int>(at);
  if (!inField) start[field] = pos;
  FieldRule rule;
  const char16_t* p = line.data() + at;
  const char16_t* const end = line.data() + size;
  for (; p != end; ++p) {
    const char16_t c = *p;
    switch (rule.Take(c)) {
      case FieldRule::Keep:
        out[pos++] = c;
        break;
      case FieldRule::Drop:
        break;
      case FieldRule::Separate:
        if (pos != start[field]) {
          length[field] = pos - start[field];
          if (field == Fields::kMaxFields - 1) {
            fields.count_ = Fields::kMaxFields;
            return;
          }
          start[++field] = pos;
        }
        break;
    }
  }
  length[field] = pos - start[field];
  fields.count_ = (field == 0 && length[0] == 0) ? 0 : field + 1;
}

IndexRef CutHp(std::u16string_view field0) {
  // The suffixes are looked for in the order of their kinds.
  const auto& suffixes = TJwwIndPoint::kSuffixes;
  IndexRef ref;
  std::size_t cut = field0.size();
  for (int k = 1; k < static_cast<int>(suffixes.size()); ++k) {
    const std::size_t at = field0.find(suffixes[static_cast<std::size_t>(k)]);
    if (at != std::u16string_view::npos) {
      cut = at;
      ref.kind = k;
    }
  }
  // "hp12-ln": "ln" is found last, so the number is "12-", which reads as 0.
  const std::size_t from = keyword::kIPoint.size();
  ref.number = cut > from ? field0.substr(from, cut - from) : std::u16string_view();
  return ref;
}

std::u16string_view CutHhp(std::u16string_view field0) {
  // Every suffix but "-", in the order of their kinds.
  const auto& suffixes = TJwwIndPoint::kSuffixes;
  const std::size_t from = keyword::kIPNo.size();
  std::size_t cut = field0.size();
  for (std::size_t k = 2; k < suffixes.size(); ++k) {
    const std::size_t at = field0.find(suffixes[k]);
    if (at != std::u16string_view::npos && at >= from) cut = at;
  }
  return cut > from ? field0.substr(from, cut - from) : std::u16string_view();
}

int CutHexDigit(std::u16string_view field0) {
  if (field0.size() < 3) return 0;
  // "$" is the hexadecimal mark of the integer syntax: "$A" -> 10, "$Z" -> 0.
  const char16_t text[2] = {u'$', field0[2]};
  return support_detail::StrToIntView(std::u16string_view(text, 2));
}

int CutCcDigit(std::u16string_view field0) {
  if (field0.size() < 3) return 0;
  const int b = support_detail::StrToIntView(field0.substr(2, 1));
  return (b >= 0 && b <= 8) ? b : 0;
}

std::u16string CutName(const Fields& fields) {
  std::u16string name(fields[0].substr(3));
  for (int k = 1; k < fields.Count(); ++k) {
    name += u' ';
    name += fields[k];
  }
  return name;
}

}  // namespace exchange_detail
