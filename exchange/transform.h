// Moving, turning, mirroring and scaling the stored entities: a map of the plane (Transform)
// and what it does to each record, or to the whole store.
//
//   const BoundingBox box = Extents(jg);
//   TransformEntities(jg, Transform::Mirror((box.x1 + box.x2) / 2, 0, 90));  // a vertical axis
//   jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
//
// The maps are the ones a drawing keeps its shapes under: a move, a turn, a mirror and a
// scale by one factor, and any chain of them. Angles are in degrees, counter-clockwise, as the
// records hold them; the sine and cosine of a multiple of 90 degrees are exact, so a turn by
// 90 or 180 degrees or a mirror across an axis-parallel line gives exact coordinates.
//
// What each record becomes (x2, y2 of a text is a direction, every other coordinate pair a
// point):
// - every point is mapped; radii, a ring's inner radius and a mark's factor are multiplied by
//   the scale factor; the flattening ratio of arcs and curved solids stays;
// - a turn adds its angle to the tilt of arcs and curved solids and to a mark's angle; the
//   arc's and the solid's own angles (measured from the tilt) stay;
// - a mirror mirrors the tilt and the mark's angle and reverses the direction of travel: an
//   arc's start and end angles swap and change sign, a curved solid starts where it ended
//   and keeps the sign of its sweep. Of the two tilts that draw the same ellipse (180 degrees
//   apart) the one nearer the old tilt is kept: a circle's arc mirrored across a vertical
//   line keeps tilt 0 and goes from 180 - ea to 180 - sa;
// - a text keeps the frame it had, mapped: its first point and direction are those that fill
//   the mirrored frame with the text standing upright in it. Of the two ways a mirrored frame
//   can be filled readably, the one whose direction lies nearer the old direction is taken:
//   across a vertical line the text still reads from left to right and ends where its mirror
//   image ends; across a horizontal line it stays upright and hangs below its old base line.
//   A scale other than 1 multiplies its sizes (mw, mh, md) and makes its text type the free
//   type (cn 0), which carries those sizes: the host's own types are of fixed size;
// - angles that change are brought into [0, 360); a move (and a turn by a multiple of 360
//   degrees) changes no angle at all, so it gives an entity back exactly;
// - a block reference's record holds its point only: the point is mapped. The characters of
//   a text and a mark's shape are not mirrored.
#pragma once

#include <type_traits>

#include "JwwGaibu.h"
#include "extents.h"

/// A map of the plane that keeps shapes: x' = factor * turn(mirror(x)) + (dx, dy), where the
/// mirror, when there is one, is across the x axis and comes first. Made with the factories
/// below and chained with Then; the default is the identity.
class Transform {
public:
  Transform() = default;

  /// A move by (dx, dy). A value that is not finite gives the identity.
  static Transform Move(double dx, double dy);
  /// A turn about (x, y) by degrees, counter-clockwise. A value that is not finite gives the
  /// identity.
  static Transform Rotate(double x, double y, double degrees);
  /// A mirror across the line through (x, y) at the angle degrees: 90 is a vertical line, 0 a
  /// horizontal one. A value that is not finite gives the identity.
  static Transform Mirror(double x, double y, double degrees);
  /// A mirror across the line through (x1, y1) and (x2, y2); the identity when they coincide
  /// or a value is not finite.
  static Transform MirrorAcross(double x1, double y1, double x2, double y2);
  /// A scale about (x, y) by factor; a negative factor also turns by 180 degrees. A factor of
  /// 0 and a value that is not finite give the identity.
  static Transform Scale(double x, double y, double factor);

  /// This map, then next.
  Transform Then(const Transform& next) const;

  /// Maps a point.
  void Point(double& x, double& y) const;
  /// Maps a direction (a vector): turned and mirrored, not scaled, not moved.
  void Direction(double& x, double& y) const;
  /// The direction angle that a direction at degrees becomes, in [0, 360); degrees as it is
  /// when the map neither turns nor mirrors.
  double Angle(double degrees) const;
  /// A length times the factor.
  double Length(double length) const { return length * factor_; }

  /// The angle the map turns by, after its mirror, in [0, 360).
  double Turn() const { return turn_; }
  /// True when the map mirrors (reverses the direction of travel).
  bool Mirrors() const { return mirrors_; }
  /// The factor lengths are multiplied by; always positive.
  double Factor() const { return factor_; }
  /// True when the map neither turns nor mirrors: directions and angles stay.
  bool KeepsDirections() const { return turn_ == 0 && !mirrors_; }

private:
  Transform(double turn, bool mirrors, double factor, double dx, double dy);

  double turn_ = 0;
  bool mirrors_ = false;
  double factor_ = 1;
  double dx_ = 0, dy_ = 0;
  double cos_ = 1, sin_ = 0;  // of turn_, exact at multiples of 90 degrees
};

// What the map does to each kind of record (its attributes stay).
void TransformEntity(TJwwEntLine& r, const Transform& t);
void TransformEntity(TJwwEntCircle& r, const Transform& t);
void TransformEntity(TJwwEntArc& r, const Transform& t);
/// The text's frame (FrameOf) at the given scale is what is kept: the scale of the text's
/// layer group (TextScale).
void TransformEntity(TJwwEntText& r, const Transform& t, double scale);
void TransformEntity(TJwwEntPnt& r, const Transform& t);
void TransformEntity(TJwwEntMark& r, const Transform& t);
/// The line and the text (at the given scale, as for a text).
void TransformEntity(TJwwEntDim& r, const Transform& t, double scale);
void TransformEntity(TJwwEntBlk& r, const Transform& t);
void TransformEntity(TJwwEntSld2& r, const Transform& t);
void TransformEntity(TJwwEntSld3& r, const Transform& t);
void TransformEntity(TJwwEntSld4& r, const Transform& t);
void TransformEntity(TJwwEntSldC& r, const Transform& t);
void TransformEntity(TJwwEntSldD& r, const Transform& t);

/// What the map does to one stored entity of jg, texts and dimension texts at their layer
/// group's scale. For use with ForEachEntity (entity_kinds.h), to choose what is mapped.
template <class R>
void TransformEntity(R& r, const Transform& t, const TJGdata& jg) {
  if constexpr (std::is_same_v<R, TJwwEntText>) {
    TransformEntity(r, t, TextScale(jg, r.att));
  } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
    TransformEntity(r, t, TextScale(jg, r.txt.att));
  } else {
    TransformEntity(r, t);
  }
}

/// Maps every entity of the store (entries 0..EntN-1 of EntNo) in place, for writing it back
/// with S_EntAll or S_EntAllp.
void TransformEntities(TJGdata& jg, const Transform& t);
