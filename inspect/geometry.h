// The shapes of the stored entities in the host's coordinates, as the inspector reads them:
// the parts of ellipses that arcs and curved solids are, the frame of a text, and the
// bounding box of each entity. Angles are in degrees, counter-clockwise; the format itself
// names no unit.
#pragma once

#include <limits>
#include <type_traits>
#include <string_view>

#include "JwwGaibu.h"

/// A bounding box; empty until a finite point is added.
struct Box {
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1;
  double x2 = -std::numeric_limits<double>::infinity(), y2 = x2;

  bool Empty() const { return x1 > x2; }
  /// Adds a point; a coordinate that is not finite is passed over.
  void Add(double x, double y);
  void Add(const Box& b);
};

/// An ellipse: centre, semi-axis a along the tilt, b across it (a negative b mirrors it),
/// tilt in degrees. A circular arc has b == a.
struct Ellipse {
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

/// An arc's run: from sa to ea counter-clockwise; equal angles make the whole ellipse.
Sweep ArcSweep(double sa, double ea);
/// A curved solid's run: from sa over da (a negative da goes clockwise); a da of 0 or of at
/// least a full turn makes the whole ellipse.
Sweep SectorSweep(double sa, double da);

/// The ellipse of an arc, of a curved solid, or of the inner edge of a ring solid.
Ellipse ArcEllipse(const TJwwEntArc& r);
Ellipse SolidEllipse(double cx, double cy, double r, double he, double ka);

/// The frame of a text: first point, direction in degrees, length and height.
struct TextFrame {
  double x = 0, y = 0, angle = 0, length = 0, height = 0;
};
/// The frame a text takes: characters mw wide with md between them, mh high, from (x1, y1)
/// along the direction (x2, y2); the sizes are multiplied by scale.
TextFrame FrameOf(const TJwwEntText& t, double scale);
/// The scale of a text's sizes on the drawing: text sizes are sizes on paper, and the
/// drawing's coordinates are the paper's times the layer group's scale ("hs"). 1 where that
/// scale is not a positive number.
double TextScale(const TJGdata& jg, const TJwwEntAttr& att);
/// The number of characters of a text (a surrogate pair is one).
int CharCount(std::u16string_view s);

// What each kind adds to a bounding box.
void AddTo(Box& box, const TJwwEntLine& r);
void AddTo(Box& box, const TJwwEntCircle& r);
void AddTo(Box& box, const TJwwEntArc& r);
void AddTo(Box& box, const TJwwEntText& r, double scale);
void AddTo(Box& box, const TJwwEntPnt& r);
void AddTo(Box& box, const TJwwEntMark& r);
void AddTo(Box& box, const TJwwEntBlk& r);
void AddTo(Box& box, const TJwwEntSld2& r);
void AddTo(Box& box, const TJwwEntSld3& r);
void AddTo(Box& box, const TJwwEntSld4& r);
void AddTo(Box& box, const TJwwEntSldC& r);
void AddTo(Box& box, const TJwwEntSldD& r);
/// Adds the part of an ellipse; with the centre, the sector's point too (when not whole).
void AddTo(Box& box, const Ellipse& e, const Sweep& s, bool withCentre = false);


/// What one entity of jg adds to a bounding box, texts at their size on the drawing.
template <class R>
void AddEntity(Box& box, const TJGdata& jg, const R& r) {
  if constexpr (std::is_same_v<R, TJwwEntText>) {
    AddTo(box, r, TextScale(jg, r.att));
  } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
    AddTo(box, r.lin);
    AddTo(box, r.txt, TextScale(jg, r.txt.att));
  } else {
    AddTo(box, r);
  }
}
