/*
 * Computes the axis-aligned box around stored entities and the geometry this rests on: directions,
 * text frames, tilted ellipses and angular sweeps. Extents walks the store and grows one box
 * through an AddExtents overload chosen by record type. Straight shapes give their points
 * directly, while curved ones are first turned into an ellipse and a sweep in degrees, then
 * sampled at their ends and turning points. Text becomes a rotated rectangle whose size depends on
 * its layer group's scale.
 */
#include "extents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "entity_kinds.h"
#include "detail/record_points.h"
#include "text_coding.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The angle t (degrees) normalised into [start, start + 360).
double Into(double t, double start) {
  // fmod keeps the sign of its first argument, hence the correction: t = -90 with start = 200
  // gives -290, then 70, and so 270.
  double d = std::fmod(t - start, 360.0);
  if (d < 0) d += 360;
  return start + d;
}

template <class R>
void AddPoints(BoundingBox& box, const R& r) {
  exchange_detail::ForEachPoint(r, [&](double x, double y) { box.Add(x, y); });
}

}  // namespace

void BoundingBox::Add(double x, double y) {
  // One bad coordinate drops the whole point, so NaN and infinity from a record never reach the
  // box.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  x1 = std::min(x1, x);
  y1 = std::min(y1, y);
  x2 = std::max(x2, x);
  y2 = std::max(y2, y);
}

void BoundingBox::Add(const BoundingBox& b) {
  // An empty box has no real corners to pass on.
  if (b.Empty()) return;
  Add(b.x1, b.y1);
  Add(b.x2, b.y2);
}

// Angles are folded first, so 450 and -270 both match the quarter turn 90 and give exactly (0, 1).
void DirectionOf(double degrees, double& x, double& y) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360;
  // The quarter turns exactly: cos 90 degrees would be 6.1e-17 otherwise.
  constexpr double kQuarters[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int q = 0; q < 4; ++q) {
    if (r == 90.0 * q) {
      x = kQuarters[q][0];
      y = kQuarters[q][1];
      return;
    }
  }
  x = std::cos(degrees * kDegree);
  y = std::sin(degrees * kDegree);
}

void TextFrame::At(double along, double up, double& px, double& py) const {
  double c = 0, s = 0;
  DirectionOf(angle, c, s);
  // At angle 90, along 10 and up 2 land at (x - 2, y + 10): up points to the left of the writing
  // direction.
  px = x + along * c - up * s;
  py = y + along * s + up * c;
}

// t is the ellipse's parameter before tilting, not the direction seen from the centre: with a =
// 10, b = 5 and no tilt, t = 45 gives an offset of (7.07, 3.54).
void TiltedEllipse::At(double t, double& x, double& y) const {
  const double c = std::cos(t * kDegree), s = std::sin(t * kDegree);
  const double ck = std::cos(tilt * kDegree), sk = std::sin(tilt * kDegree);
  x = cx + a * c * ck - b * s * sk;
  y = cy + a * c * sk + b * s * ck;
}

Sweep ArcSweep(double sa, double ea) {
  if (!std::isfinite(sa) || !std::isfinite(ea)) return {};
  double d = std::fmod(ea - sa, 360.0);
  // Equal angles mean a full turn, and an arc may cross zero: 350 to 10 gives -340, then 20.
  if (d <= 0) d += 360;
  return {sa, d};
}

Sweep SectorSweep(double sa, double da) {
  if (!std::isfinite(sa) || !std::isfinite(da) || da == 0 || std::abs(da) >= 360) return {sa, 360};
  // A negative sweep is turned round to run forwards: sa = 90, da = -30 becomes 60 with sweep 30.
  return da > 0 ? Sweep{sa, da} : Sweep{sa + da, -da};
}

TiltedEllipse ArcEllipse(const TJwwEntArc& r) { return SolidEllipse(r.cx, r.cy, r.cr, r.he, r.ka); }

TiltedEllipse SolidEllipse(double cx, double cy, double r, double he, double ka) {
  return {cx, cy, std::abs(r), std::abs(r) * he, ka};
}

int CharacterCount(std::u16string_view s) {
  int n = 0;
  // A surrogate pair counts once, by its high half.
  for (const char16_t c : s) n += text_coding::IsLowSurrogate(c) ? 0 : 1;
  return n;
}

double TextScale(const TJGdata& jg, const TJwwEntAttr& att) {
  if (att.LGrp < 0 || att.LGrp >= static_cast<int>(jg.LGrpScale.size())) return 1;
  const double s = jg.LGrpScale[static_cast<std::size_t>(att.LGrp)];
  // A zero, negative or non-finite scale counts as 1, so it cannot collapse or mirror the text.
  return std::isfinite(s) && s > 0 ? s : 1;
}

TextFrame FrameOf(const TJwwEntText& t, double scale) {
  const int n = CharacterCount(t.st);
  TextFrame f;
  f.x = t.x1;
  f.y = t.y1;
  // The axis directions exactly: atan2 gives 90.00000000000001 for (0, 1).
  if (t.y2 == 0) {
    f.angle = t.x2 < 0 ? 180 : 0;
  } else if (t.x2 == 0) {
    f.angle = t.y2 > 0 ? 90 : 270;
  } else {
    f.angle = std::atan2(t.y2, t.x2) / kDegree;
  }
  // Gaps lie only between characters: 3 characters of width 4 with gap 1 at scale 2 give (12 + 2)
  // * 2 = 28.
  f.length = n > 0 ? (n * t.mw + (n - 1) * t.md) * scale : 0;
  f.height = t.mh * scale;
  return f;
}

TJwwMojisyu TextTypeInForce(const TJGdata& jg) {
  if (jg.CurMjs >= 1 && jg.CurMjs <= 10) return jg.Mojisyu[static_cast<std::size_t>(jg.CurMjs)];
  return {jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC};
}

TextFrame TextFrameToWrite(const TJGdata& jg, std::u16string_view s, double x, double y,
                           double angle) {
  const TJwwMojisyu type = TextTypeInForce(jg);
  TJwwEntText t;
  t.mw = type.mw;
  t.mh = type.mh;
  t.md = type.md;
  t.x1 = x;
  t.y1 = y;
  DirectionOf(angle, t.x2, t.y2);
  t.st = s;
  TJwwEntAttr att;
  att.LGrp = jg.CurLGrp;
  TextFrame f = FrameOf(t, TextScale(jg, att));
  // FrameOf recovers the angle from a direction, which would turn 450 into 90; the caller's own
  // value is put back.
  f.angle = angle;
  return f;
}

// The ends alone miss a bulge: a circle of radius 5 swept from 45 to 135 has both ends at height
// 3.54, but its turning point at 90 reaches 5. Turning points outside the sweep are skipped.
void AddExtents(BoundingBox& box, const TiltedEllipse& e, const Sweep& s, bool withCentre) {
  double x = 0, y = 0;
  const double end = s.start + std::min(s.sweep, 360.0);
  e.At(s.start, x, y);
  box.Add(x, y);
  e.At(end, x, y);
  box.Add(x, y);
  if (withCentre && !s.Full()) box.Add(e.cx, e.cy);
  // Where x and where y turn: the derivatives of At vanish there, and half a turn on.
  const double ck = std::cos(e.tilt * kDegree), sk = std::sin(e.tilt * kDegree);
  const double turns[] = {std::atan2(-e.b * sk, e.a * ck) / kDegree,
                          std::atan2(e.b * ck, e.a * sk) / kDegree};
  for (const double t0 : turns) {
    for (const double t : {t0, t0 + 180}) {
      if (!std::isfinite(t)) continue;
      const double u = Into(t, s.start);
      if (s.Full() || u <= end) {
        e.At(u, x, y);
        box.Add(x, y);
      }
    }
  }
}

void AddExtents(BoundingBox& box, const TJwwEntLine& r) { AddPoints(box, r); }

void AddExtents(BoundingBox& box, const TJwwEntCircle& r) {
  const double cr = std::abs(r.cr);
  box.Add(r.cx - cr, r.cy - cr);
  box.Add(r.cx + cr, r.cy + cr);
}

void AddExtents(BoundingBox& box, const TJwwEntArc& r) { AddExtents(box, ArcEllipse(r), ArcSweep(r.sa, r.ea)); }

void AddExtents(BoundingBox& box, const TJwwEntText& r, double scale) {
  const TextFrame f = FrameOf(r, scale);
  // All four corners are needed, since after rotation any of them may be the outermost.
  for (const double along : {0.0, f.length}) {
    for (const double up : {0.0, f.height}) {
      double x = 0, y = 0;
      f.At(along, up, x, y);
      box.Add(x, y);
    }
  }
}

void AddExtents(BoundingBox& box, const TJwwEntPnt& r) { box.Add(r.px, r.py); }
void AddExtents(BoundingBox& box, const TJwwEntMark& r) { box.Add(r.px, r.py); }
void AddExtents(BoundingBox& box, const TJwwEntBlk& r) { box.Add(r.px, r.py); }

void AddExtents(BoundingBox& box, const TJwwEntSld2& r) { AddPoints(box, r); }

void AddExtents(BoundingBox& box, const TJwwEntSld3& r) { AddPoints(box, r); }

void AddExtents(BoundingBox& box, const TJwwEntSld4& r) { AddPoints(box, r); }

void AddExtents(BoundingBox& box, const TJwwEntSldC& r) {
  // The centre is a corner of a partial sector, so it counts whatever fl holds.
  AddExtents(box, SolidEllipse(r.cx, r.cy, r.cr, r.he, r.ka), SectorSweep(r.sa, r.da), true);
}

void AddExtents(BoundingBox& box, const TJwwEntSldD& r) {
  // The outer edge holds the inner one, except for the ends of a ring's part.
  const Sweep s = SectorSweep(r.sa, r.da);
  AddExtents(box, SolidEllipse(r.cx, r.cy, r.cr, r.he, r.ka), s);
  // For a sweep from 0 to 45 with radii 10 and 5, the outer edge starts at x = 7.07 but the inner
  // end lies at 3.54.
  AddExtents(box, SolidEllipse(r.cx, r.cy, r.ri, r.he, r.ka), s);
}

BoundingBox Extents(const TJGdata& jg) {
  BoundingBox box;
  ForEachEntity(jg, [&](entity_kind::Code, const auto& r) { AddExtents(box, jg, r); });
  return box;
}
