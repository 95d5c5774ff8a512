// Where the stored entities lie in the host's coordinates: the bounding box of the whole store
// (Extents), of one entity (AddExtents), and the shapes behind them: the parts of ellipses that
// arcs and curved solids are, and the frame a text takes.
//
//   const BoundingBox box = Extents(jg);
//   if (!box.Empty()) jg.S_Circle((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2, 5);
//
// Angles are in degrees, counter-clockwise, as the host gives them. Texts take the size of
// their text type times their layer group's scale ("hs"): text sizes are sizes on paper.
#pragma once

#include <limits>
#include <string_view>
#include <type_traits>

#include "JwwGaibu.h"

/// A bounding box; empty (x1 > x2) until a finite point is added.
struct BoundingBox {
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1;
  double x2 = -std::numeric_limits<double>::infinity(), y2 = x2;

  bool Empty() const { return x1 > x2; }
  /// Adds a point; a coordinate that is not finite (an infinity, a NaN) is passed over.
  void Add(double x, double y);
  /// Adds another box; an empty one adds nothing.
  void Add(const BoundingBox& b);
};

/// An ellipse: centre, semi-axis a along the tilt, b across it (a negative b mirrors it),
/// tilt in degrees. A circle has b == a.
struct TiltedEllipse {
  double cx = 0, cy = 0, a = 0, b = 0, tilt = 0;
  /// The point at parameter angle t (degrees): centre + a cos t along the tilt + b sin t across.
  void At(double t, double& x, double& y) const;
};

/// A run of parameter angles: from start over sweep degrees, counter-clockwise; a sweep of
/// 360 or more is the whole ellipse.
struct Sweep {
  double start = 0, sweep = 360;
  bool Full() const { return sweep >= 360; }
};

/// An arc's run: from sa to ea counter-clockwise; equal angles make the whole ellipse, and so
/// does an angle that is not finite.
Sweep ArcSweep(double sa, double ea);
/// A curved solid's run: from sa over da (a negative da goes clockwise); a da of 0, of at
/// least a full turn, or not finite makes the whole ellipse.
Sweep SectorSweep(double sa, double da);

/// The ellipse of an arc: radius cr along the tilt ka, cr * he across it.
TiltedEllipse ArcEllipse(const TJwwEntArc& r);
/// The ellipse of a curved solid, or of the inner edge of a ring solid (r its inner radius).
TiltedEllipse SolidEllipse(double cx, double cy, double r, double he, double ka);

/// The unit vector of the direction at degrees (cos, sin); exact at multiples of 90 degrees,
/// where (0, 1) is 90 and (-1, 0) is 180. Not finite for an angle that is not finite.
void DirectionOf(double degrees, double& x, double& y);

/// The frame of a text: its first point, its direction in degrees, its length and height.
struct TextFrame {
  double x = 0, y = 0, angle = 0, length = 0, height = 0;
  /// The point along the base line and up across it: At(0, 0) is the first point,
  /// At(length, 0) the end of the base line, At(length, height) the upper right corner and
  /// At(0, height) the upper left one.
  void At(double along, double up, double& px, double& py) const;
};
/// The frame a text takes: it stands on the line from (x1, y1) in the direction (x2, y2)
/// (whose length does not matter; (0, 0) counts as (1, 0)), (x1, y1) being the lower left
/// corner of its first character; characters mw wide with md between them, mh high, all
/// multiplied by scale.
TextFrame FrameOf(const TJwwEntText& t, double scale);
/// The scale of a text's sizes on the drawing: the scale of its layer group ("hs"), or 1
/// where that is not a positive number or the layer group lies outside 0..15.
double TextScale(const TJGdata& jg, const TJwwEntAttr& att);
/// The text type in force at the host: Mojisyu[CurMjs] for the types 1..10, the free type
/// (CurMjsW, CurMjsH, CurMjsD, CurMjsC) for any other CurMjs, as a text read takes it.
TJwwMojisyu TextTypeInForce(const TJGdata& jg);
/// The frame that the text s will take when written at (x, y) running at angle degrees
/// (S_Text with the direction DirectionOf(angle)) in the host's current text type
/// (TextTypeInForce) and layer group (CurLGrp, whose scale applies as TextScale says). Its
/// corners are At(0, 0) ... At(length, height); angle is the one given.
TextFrame TextFrameToWrite(const TJGdata& jg, std::u16string_view s, double x, double y,
                           double angle);
/// The number of characters of a text (a surrogate pair is one).
int CharacterCount(std::u16string_view s);

// What each kind adds to a bounding box.
void AddExtents(BoundingBox& box, const TJwwEntLine& r);
void AddExtents(BoundingBox& box, const TJwwEntCircle& r);
/// Only the part of the ellipse between the arc's angles.
void AddExtents(BoundingBox& box, const TJwwEntArc& r);
/// The text's frame (FrameOf) at the given scale.
void AddExtents(BoundingBox& box, const TJwwEntText& r, double scale);
void AddExtents(BoundingBox& box, const TJwwEntPnt& r);
void AddExtents(BoundingBox& box, const TJwwEntMark& r);
/// The insertion point: what the block holds is not in the exchange file.
void AddExtents(BoundingBox& box, const TJwwEntBlk& r);
void AddExtents(BoundingBox& box, const TJwwEntSld2& r);
void AddExtents(BoundingBox& box, const TJwwEntSld3& r);
void AddExtents(BoundingBox& box, const TJwwEntSld4& r);
/// The sector: the part of the ellipse and, when it is not whole, the centre.
void AddExtents(BoundingBox& box, const TJwwEntSldC& r);
/// The part of the ring between its outer and inner edge.
void AddExtents(BoundingBox& box, const TJwwEntSldD& r);
/// The part of an ellipse; with the centre, the sector's point too (when not whole).
void AddExtents(BoundingBox& box, const TiltedEllipse& e, const Sweep& s, bool withCentre = false);

/// What one stored entity of jg adds to a bounding box, texts and dimension texts at their
/// layer group's scale. For use with ForEachEntity (entity_kinds.h), to choose what counts.
template <class R>
void AddExtents(BoundingBox& box, const TJGdata& jg, const R& r) {
  if constexpr (std::is_same_v<R, TJwwEntText>) {
    AddExtents(box, r, TextScale(jg, r.att));
  } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
    AddExtents(box, r.lin);
    AddExtents(box, r.txt, TextScale(jg, r.txt.att));
  } else {
    AddExtents(box, r);
  }
}

/// The bounding box of every entity in the store (entries 0..EntN-1 of EntNo), as it will be
/// drawn: arcs and curved solids by the part of the ellipse they cover, texts by their frame.
/// Empty when the store holds nothing with finite coordinates.
BoundingBox Extents(const TJGdata& jg);
