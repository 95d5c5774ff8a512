// The ten text keywords, indexed by text kind: the reader searches this table, the
// writer indexes it. Not installed.
#pragma once

#include <array>
#include <string_view>

namespace exchange_detail {

inline constexpr std::array<std::u16string_view, 10> kTextKinds = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};

/// Kind of a text keyword, or -1 when field is none of the ten.
constexpr int TextKindOf(std::u16string_view field) {
  for (int i = 0; i < static_cast<int>(kTextKinds.size()); ++i) {
    if (kTextKinds[i] == field) return i;
  }
  return -1;
}

/// Keyword written for a text kind: "ch" for any kind outside 1..9.
constexpr std::u16string_view TextKeyword(int kind) {
  return (kind >= 1 && kind <= 9) ? kTextKinds[kind] : kTextKinds[0];
}

}  // namespace exchange_detail
