// The points of the records that are made of points alone: a line and the solids given by
// points ("sl"). Code that treats each point alike (adds it to a box, maps it) walks them
// here instead of listing the fields again. Not installed.
#pragma once

#include "JwwGaibu.h"

namespace exchange_detail {

/// Calls f(x, y) with the members of each point in order, (x1, y1) first; mutable when r is.
template <class R, class F>
void ForEachPoint(R& r, F&& f) {
  f(r.x1, r.y1);
  f(r.x2, r.y2);
  if constexpr (requires { r.x3; }) f(r.x3, r.y3);
  if constexpr (requires { r.x4; }) f(r.x4, r.y4);
}

}  // namespace exchange_detail
