// The text of the records the output commands write: reals in the 15-digit form after a
// keyword, the bare line record, the head of a text record, and the guard that keeps a
// string on its line. Not installed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "detail/number_syntax.h"

namespace exchange_detail {

/// keyword, a blank when it is not empty, then the reals in the 15-digit form separated by
/// single blanks. Composed in a piece of storage kept from call to call and copied out once:
/// the re-emission of a large store writes millions of records.
inline std::u16string Composed(std::u16string_view keyword, std::initializer_list<double> values) {
  thread_local std::u16string scratch;
  scratch.assign(keyword);
  for (double v : values) {
    if (!scratch.empty()) scratch += u' ';
    char16_t number[support_detail::kFloatTextMax];
    scratch.append(number, support_detail::FloatToChars(v, number));
  }
  return scratch;
}

/// The reals, each in the 15-digit form, separated by single blanks: "1 2.5 -3".
inline std::u16string Reals(std::initializer_list<double> values) { return Composed({}, values); }

/// Keyword, one blank, then the reals: Record(u"ci", {0, 0, 5}) is "ci 0 0 5".
inline std::u16string Record(std::u16string_view keyword, std::initializer_list<double> values) {
  return Composed(keyword, values);
}

/// The bare line record: the four reals with no keyword.
inline std::u16string LineRecord(double x1, double y1, double x2, double y2) {
  return Reals({x1, y1, x2, y2});
}

/// The head of a text record, ending in a blank and a double quote; the save puts the
/// string, buffered as the next entry, directly after the quote.
inline std::u16string TextHead(std::u16string_view keyword, double x1, double y1, double x2,
                               double y2) {
  return Record(keyword, {x1, y1, x2, y2}) + u" \"";
}

/// A string that is written into a record as it is, minus the CR, LF and NUL code units:
/// a line break would end the record early and turn the rest into a record of its own, and
/// a NUL ends the whole file for the reader. Everything else passes unchanged.
inline std::u16string OnOneLine(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c != u'\r' && c != u'\n' && c != u'\0') out += c;
  }
  return out;
}

}  // namespace exchange_detail
