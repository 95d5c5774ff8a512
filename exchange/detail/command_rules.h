// The rules the output commands and the building commands share for their arguments: which
// values make an entity degenerate (one predicate per kind: the building command drops the
// entity, the output command writes nothing), which corners a four-point solid keeps, and
// the corrections of values out of range. Not installed.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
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

// ---- Degenerate entities, one predicate per kind, on the values after correction ----------

/// A line, and a two-point solid: its points coincide.
inline bool LineDegenerate(double x1, double y1, double x2, double y2) {
  return Coincide(x1, y1, x2, y2);
}
inline bool Solid2Degenerate(double x1, double y1, double x2, double y2) {
  return Coincide(x1, y1, x2, y2);
}
/// A circle: its radius is missing.
inline bool CircleDegenerate(double r) { return RadiusMissing(r); }
/// An arc: its radius or its flattening ratio is missing (the building command first
/// makes a zero ratio 1).
inline bool ArcDegenerate(double r, double h) { return RadiusMissing(r) || NearZero(h); }
/// A dimension: its line's points coincide or its text's direction is zero.
inline bool DimensionDegenerate(double lx1, double ly1, double lx2, double ly2, double tx2,
                                double ty2) {
  return Coincide(lx1, ly1, lx2, ly2) || (NearZero(tx2) && NearZero(ty2));
}
/// A three-point solid: two of its corners coincide.
inline bool Solid3Degenerate(double x1, double y1, double x2, double y2, double x3, double y3) {
  return TriangleMissing(x1, y1, x2, y2, x3, y3);
}
/// An "sc" solid: radius or ratio missing, or a code it may not carry; "se" the same.
inline bool SolidCDegenerate(double r, double h, int cod) {
  return RadiusMissing(r) || NearZero(h) || !ScCode(cod);
}
inline bool SolidEDegenerate(double r, double h, int cod) {
  return RadiusMissing(r) || NearZero(h) || !SeCode(cod);
}
/// An "so" or "sg" solid: RingMissing.
inline bool RingDegenerate(double r, double h, double ri) { return RingMissing(r, h, ri); }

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

/// A four-point solid as Solid4Corners decides: the three corners it keeps go to solid3 (a
/// member of d taking three points, which checks them as it checks any), all four to four(),
/// and nothing anywhere when it keeps none.
template <class Four>
void PassSolid4(TJGdata& d, void (TJGdata::*solid3)(double, double, double, double, double, double),
                const std::array<double, 4>& x, const std::array<double, 4>& y, Four four) {
  const SolidCorners c = Solid4Corners(x, y);
  if (c.count == 3) {
    const int i = c.at[0], j = c.at[1], k = c.at[2];
    (d.*solid3)(x[i], y[i], x[j], y[j], x[k], y[k]);
  } else if (c.count == 4) {
    four();
  }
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

/// Nothing but half-width and full-width blanks and control characters: StripBlanks leaves
/// nothing of it.
inline bool StripsToNothing(const std::u16string& m) { return StripBlanks(m).empty(); }

/// A text (the last of the predicates above): its direction (x2, y2) is zero, or it holds
/// blanks only.
inline bool TextDegenerate(double x2, double y2, const std::u16string& m) {
  return (NearZero(x2) && NearZero(y2)) || StripsToNothing(m);
}

/// The automatic dimension text: the length of the dimension line rounded half up to a
/// multiple of 1e-10, in the 15-digit form (100 -> "100", 1/3 -> "0.3333333333").
std::u16string MeasuredLength(double lx1, double ly1, double lx2, double ly2);

}  // namespace exchange_detail
