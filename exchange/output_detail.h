// Pieces shared by the output commands and the building commands: how a record's values
// are written, the tolerance tests for degenerate geometry, the corrections of arguments
// out of range, and the guard that keeps a string on its line. Not installed.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "number_syntax.h"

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

/// A triangle needs three distinct corners.
inline bool TriangleMissing(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1);
}

/// A ring needs both radii, an inner radius smaller by more than the tolerance, and a
/// flattening ratio.
inline bool RingMissing(double r, double h, double ri) {
  return RadiusMissing(r) || RadiusMissing(ri) || ri >= r - kTolerance || NearZero(h);
}

/// The codes an "sc" solid may carry, and an "se" solid.
inline bool ScCode(int cod) { return cod == -1 || cod == 0 || cod == 5 || cod == 100; }
inline bool SeCode(int cod) { return cod == 0 || cod == 100; }

/// The corners a four-point solid keeps, as 0-based indices in order; count 0 leaves
/// nothing to fill.
struct SolidCorners {
  int count;
  std::array<int, 4> at;
};

/// The first test that holds decides: P1 = P2 keeps P1 P3 P4; P3 = P1 nothing (opposite
/// corners coincide); P4 = P1 keeps P1 P2 P3; P3 = P2 keeps P1 P2 P4; P4 = P2 nothing;
/// P4 = P3 keeps P1 P2 P3; otherwise all four. A triangle kept still has to pass
/// TriangleMissing (P1 = P2 with P3 = P4 leaves nothing).
inline SolidCorners Solid4Corners(const std::array<double, 4>& x, const std::array<double, 4>& y) {
  const auto same = [&](int i, int j) { return Coincide(x[i], y[i], x[j], y[j]); };
  if (same(0, 1)) return {3, {0, 2, 3}};
  if (same(2, 0)) return {0, {}};
  if (same(3, 0)) return {3, {0, 1, 2}};
  if (same(2, 1)) return {3, {0, 1, 3}};
  if (same(3, 1)) return {0, {}};
  if (same(3, 2)) return {3, {0, 1, 2}};
  return {4, {0, 1, 2, 3}};
}

/// A mark code outside -7..11 is -3.
inline int CheckedMarkCode(int cod) { return (cod < -7 || cod > 11) ? -3 : cod; }

/// A scale factor or flattening ratio of zero (within the tolerance) is 1.
inline double NonZeroRatio(double v) { return NearZero(v) ? 1.0 : v; }

/// A line width of -1 is the host's current one; then anything outside 0..30000 is 0.
inline int CheckedWidth(int wid, int curWid) {
  if (wid == -1) wid = curWid;
  return (wid < 0 || wid > 30000) ? 0 : wid;
}

/// A "cc" value outside 0..8 is 0.
inline int CheckedMbs(int mbs) { return (mbs < 0 || mbs > 8) ? 0 : mbs; }

/// An RGB value outside 0..16777215 is 0.
inline int CheckedRGB(int rgb) { return (rgb < 0 || rgb > 0xFFFFFF) ? 0 : rgb; }

/// The RGB value of three components, each outside 0..255 taken as 0.
inline int RGBOfComponents(int r, int g, int b) {
  const auto checked = [](int c) { return (c < 0 || c > 255) ? 0 : c; };
  return MakeRGB(checked(r), checked(g), checked(b));
}

/// The font asked for: empty or "<>" is the host's current font.
inline const std::u16string& FontOrCurrent(const std::u16string& fnt, const TJGdata& d) {
  return (fnt.empty() || fnt == u"<>") ? d.CurFont : fnt;
}

/// A text type and the free type's values.
struct TextType {
  int mjs;
  double mw, mh, md;
  int col;
};

/// A text type outside 0..10 is the host's current one; when that is the free type, the
/// host's free values replace the ones given (its colour is not mapped again).
inline TextType CheckedTextType(const TextType& given, const TJGdata& d) {
  if (given.mjs >= 0 && given.mjs <= 10) return given;
  if (d.CurMjs != 0) return {d.CurMjs, given.mw, given.mh, given.md, given.col};
  return {0, d.CurMjsW, d.CurMjsH, d.CurMjsD, d.CurMjsC};
}

/// Nothing but half-width and full-width blanks and control characters.
inline bool IsBlank(const std::u16string& m) { return StripBlanks(m).empty(); }

/// The automatic dimension text: the length of the dimension line rounded half up to a
/// multiple of 1e-10, in the 15-digit form (100 -> "100", 1/3 -> "0.3333333333").
std::u16string MeasuredLength(double lx1, double ly1, double lx2, double ly2);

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
