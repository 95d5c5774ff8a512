// Splitting an exchange-file line into fields, and the values cut out of field 0.
#include "detail/fields.h"

#include <algorithm>

#include "JwwGaibu.h"
#include "detail/number_syntax.h"
#include "detail/record_keywords.h"

namespace exchange_detail {

void SplitFields(std::u16string_view line, Fields& fields) {
  SplitFields(line, fields, Fields::kLongestLine);
}

void SplitFields(std::u16string_view line, Fields& fields, std::size_t longest) {
  fields.count_ = 0;
  if (line.empty() || line.size() > std::min(longest, Fields::kLongestLine)) return;

  // Every field is the line's characters minus the dropped ones, so one buffer of the
  // line's length holds them all, back to back.
  char16_t* out = fields.inline_;
  if (line.size() > Fields::kInline) {
    fields.heap_.resize(line.size());
    out = fields.heap_.data();
  }
  fields.text_ = out;

  int* const start = fields.start_;
  int* const length = fields.length_;
  int field = 0;
  int pos = 0;
  start[0] = 0;
  FieldRule rule;
  const char16_t* p = line.data();
  const char16_t* const end = p + line.size();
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
            // Fields after the 400th are dropped; the count stays 400.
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
