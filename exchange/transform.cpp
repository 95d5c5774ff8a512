#include "transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "entity_kinds.h"
#include "detail/record_points.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// An angle brought into [0, 360), without a negative zero: -90 -> 270, 360 -> 0.
double Normal(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360;
  if (r >= 360) r -= 360;  // -1e-20 + 360 rounds to 360
  return r + 0.0;
}

// How far apart two directions are, 0..180 degrees.
double Apart(double a, double b) {
  const double d = Normal(a - b);
  return std::min(d, 360 - d);
}

bool Finite(double a, double b, double c = 0) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// The map about (x, y) instead of the origin.
Transform About(double x, double y, const Transform& atOrigin) {
  return Transform::Move(-x, -y).Then(atOrigin).Then(Transform::Move(x, y));
}

// The parts of an arc or curved solid that the map changes: centre, radius, tilt. A mirror
// reverses the direction of travel: a point at angle a from the tilt comes to lie at -a from
// the new tilt, or at 180 - a from the tilt half a turn on, which draws the same ellipse;
// flip says that this second tilt, the one nearer the old tilt, is kept.
template <class R>
bool TransformCurve(R& r, const Transform& t) {
  t.Point(r.cx, r.cy);
  r.cr = t.Length(r.cr);
  if (t.KeepsDirections()) return false;
  const double tilt = t.Angle(r.ka);
  const bool flip = t.Mirrors() && Apart(tilt + 180, r.ka) < Apart(tilt, r.ka);
  r.ka = flip ? Normal(tilt + 180) : tilt;
  return flip;
}

// An angle from the tilt of a mirrored curve (flip as TransformCurve returned it).
double MirroredFromTilt(double a, bool flip) { return Normal(flip ? 180 - a : -a); }

// A curved solid: from sa over da. Mirrored, it starts where it ended and keeps the sign of
// its sweep, as an arc's start and end swap.
template <class R>
void TransformSector(R& r, const Transform& t) {
  const bool flip = TransformCurve(r, t);
  if (t.Mirrors()) r.sa = MirroredFromTilt(r.sa + r.da, flip);
}

template <class R>
void MapPoints(R& r, const Transform& t) {
  exchange_detail::ForEachPoint(r, [&](double& x, double& y) { t.Point(x, y); });
}

}  // namespace

Transform::Transform(double turn, bool mirrors, double factor, double dx, double dy)
    : turn_(Normal(turn)), mirrors_(mirrors), factor_(factor), dx_(dx), dy_(dy) {
  DirectionOf(turn_, cos_, sin_);
}

Transform Transform::Move(double dx, double dy) {
  if (!Finite(dx, dy)) return {};
  return {0, false, 1, dx, dy};
}

Transform Transform::Rotate(double x, double y, double degrees) {
  if (!Finite(x, y, degrees)) return {};
  return About(x, y, Transform(degrees, false, 1, 0, 0));
}

Transform Transform::Mirror(double x, double y, double degrees) {
  if (!Finite(x, y, degrees)) return {};
  // Across the x axis, then a turn by twice the line's angle.
  return About(x, y, Transform(2 * degrees, true, 1, 0, 0));
}

Transform Transform::MirrorAcross(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (!Finite(x1, y1, dx) || !Finite(x2, y2, dy) || (dx == 0 && dy == 0)) return {};
  // The axis-parallel lines exactly.
  const double degrees = dx == 0 ? 90 : dy == 0 ? 0 : std::atan2(dy, dx) / kDegree;
  return Mirror(x1, y1, degrees);
}

Transform Transform::Scale(double x, double y, double factor) {
  if (!Finite(x, y, factor) || factor == 0) return {};
  return About(x, y, Transform(factor < 0 ? 180 : 0, false, std::abs(factor), 0, 0));
}

Transform Transform::Then(const Transform& next) const {
  // next's mirror reverses the turn before it: mirror * turn(a) = turn(-a) * mirror.
  double dx = dx_, dy = dy_;
  next.Point(dx, dy);
  return {next.turn_ + (next.mirrors_ ? -turn_ : turn_), mirrors_ != next.mirrors_,
          factor_ * next.factor_, dx, dy};
}

void Transform::Point(double& x, double& y) const {
  const double px = x, py = mirrors_ ? -y : y;
  x = factor_ * (cos_ * px - sin_ * py) + dx_ + 0.0;  // no negative zero (see Direction)
  y = factor_ * (sin_ * px + cos_ * py) + dy_ + 0.0;
}

void Transform::Direction(double& x, double& y) const {
  const double px = x, py = mirrors_ ? -y : y;
  x = cos_ * px - sin_ * py + 0.0;  // no negative zero: -1 * 0 - 0 * 1 is -0
  y = sin_ * px + cos_ * py + 0.0;
}

double Transform::Angle(double degrees) const {
  if (KeepsDirections()) return degrees;
  return Normal(mirrors_ ? turn_ - degrees : turn_ + degrees);
}

void TransformEntity(TJwwEntLine& r, const Transform& t) { MapPoints(r, t); }

void TransformEntity(TJwwEntCircle& r, const Transform& t) {
  t.Point(r.cx, r.cy);
  r.cr = t.Length(r.cr);
}

void TransformEntity(TJwwEntArc& r, const Transform& t) {
  const bool flip = TransformCurve(r, t);
  if (!t.Mirrors()) return;
  const double sa = r.sa;
  r.sa = MirroredFromTilt(r.ea, flip);
  r.ea = MirroredFromTilt(sa, flip);
}

void TransformEntity(TJwwEntText& r, const Transform& t, double scale) {
  const double length = std::hypot(r.x2, r.y2);
  if (t.Mirrors() && length > 0 && std::isfinite(length)) {
    // The frame mirrored: of its two readable fillings, the start at the mirror of the old
    // upper left corner with the direction mirrored (the text stays upright), or at the
    // mirror of the old end of the base line with the mirrored direction reversed (it reads
    // on the same way). The one nearer the old direction is taken.
    const TextFrame f = FrameOf(r, scale);
    const double ux = r.x2 / length, uy = r.y2 / length;
    double dx = r.x2, dy = r.y2;
    t.Direction(dx, dy);
    const bool upright = dx * r.x2 + dy * r.y2 > 0;
    double x = upright ? r.x1 - f.height * uy : r.x1 + f.length * ux;
    double y = upright ? r.y1 + f.height * ux : r.y1 + f.length * uy;
    t.Point(x, y);
    r.x1 = x, r.y1 = y;
    r.x2 = upright ? dx : 0 - dx;  // 0 - dx: no negative zero
    r.y2 = upright ? dy : 0 - dy;
  } else {
    t.Point(r.x1, r.y1);
    t.Direction(r.x2, r.y2);
  }
  if (t.Factor() != 1) {
    r.mw = t.Length(r.mw);
    r.mh = t.Length(r.mh);
    r.md = t.Length(r.md);
    r.cn = 0;  // the host's own types have their own sizes
  }
}

void TransformEntity(TJwwEntPnt& r, const Transform& t) { t.Point(r.px, r.py); }

void TransformEntity(TJwwEntMark& r, const Transform& t) {
  t.Point(r.px, r.py);
  r.bai = t.Length(r.bai);
  r.ang = t.Angle(r.ang);
}

void TransformEntity(TJwwEntDim& r, const Transform& t, double scale) {
  TransformEntity(r.lin, t);
  TransformEntity(r.txt, t, scale);
}

void TransformEntity(TJwwEntBlk& r, const Transform& t) { t.Point(r.px, r.py); }

void TransformEntity(TJwwEntSld2& r, const Transform& t) { MapPoints(r, t); }

void TransformEntity(TJwwEntSld3& r, const Transform& t) { MapPoints(r, t); }

void TransformEntity(TJwwEntSld4& r, const Transform& t) { MapPoints(r, t); }

void TransformEntity(TJwwEntSldC& r, const Transform& t) { TransformSector(r, t); }

void TransformEntity(TJwwEntSldD& r, const Transform& t) {
  TransformSector(r, t);
  r.ri = t.Length(r.ri);
}

void TransformEntities(TJGdata& jg, const Transform& t) {
  ForEachEntity(jg, [&](entity_kind::Code, auto& r) { TransformEntity(r, t, jg); });
}
