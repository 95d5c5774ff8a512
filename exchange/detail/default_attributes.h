// The host's attributes before any record or command sets them, in one place: S_Init sends
// from them and a new object's current values start from them. Not installed.
#pragma once

namespace exchange_detail {

struct Attributes {
  int lgrp, lay, col, ltp, wid;
  int mjs;  // text type, and the free type's size, spacing and colour
  double mjsW, mjsH, mjsD;
  int mjsC;
};

inline constexpr Attributes kDefaultAttributes{0, 0, 1, 1, 0, 1, 2.0, 2.0, 0.0, 1};

}  // namespace exchange_detail
