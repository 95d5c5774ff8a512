// Pieces shared by the output commands: how a record's values are written, the
// tolerance tests for degenerate geometry, and the guard that keeps a string on its line.
// Not installed.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "MyFunc.h"

namespace exchange_detail {

/// Tolerance for coinciding points, zero values and missing radii.
inline constexpr double kTolerance = 1e-10;

/// Two points coincide when both differences are strictly below the tolerance.
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x2 - x1) < kTolerance && std::fabs(y2 - y1) < kTolerance;
}

/// A value counts as zero up to and including the tolerance.
inline bool NearZero(double v) { return std::fabs(v) <= kTolerance; }

/// A radius of at most the tolerance is missing, a negative one too.
inline bool RadiusMissing(double r) { return r <= kTolerance; }

/// The reals, each in the 15-digit form, separated by single blanks: "1 2.5 -3".
inline std::u16string Reals(std::initializer_list<double> values) {
  std::u16string out;
  for (double v : values) {
    if (!out.empty()) out += u' ';
    out += FloatToText(v);
  }
  return out;
}

/// Keyword, one blank, then the reals: Record(u"ci", {0, 0, 5}) is "ci 0 0 5".
inline std::u16string Record(std::u16string_view keyword, std::initializer_list<double> values) {
  std::u16string out(keyword);
  out += u' ';
  out += Reals(values);
  return out;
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
