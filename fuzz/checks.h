// What the fuzz targets share: reaching the byte-level reader, and the properties every
// loaded exchange object must have whatever the input was. A broken property aborts, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "test_access.h"

namespace fuzz_checks {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

/// The ANSI code page of the runs: code page 932 unless the caller chose one with LC_ALL.
/// On Windows the system's code page is used (932 in the tests' Japanese Wine locale).
inline void ChooseCodePage() {
#ifndef _WIN32
  setenv("LC_ALL", "ja_JP.SJIS", 0);
#endif
}

/// Reads bytes as OpenTempFile would once it has them; the overflow of a real beyond the
/// double range is the one exception allowed to leave, and it only stops the load.
inline void Load(TJGdata& d, std::string_view bytes) {
  try {
    TJGdataTestAccess::ReadBytes(d, bytes);
  } catch (const FloatOverflowError&) {
  }
}

/// FloatToText then StrToFloatVal gives a value that writes as the same text (15 digits
/// always survive the trip through a double). Values whose 15-digit form lies beyond the
/// double range overflow on the way back, as they must.
inline void ExpectRoundTrip(double x) {
  Expect(std::isfinite(x), "a stored real is finite");
  const std::u16string text = FloatToText(x);
  try {
    Expect(FloatToText(StrToFloatVal(text)) == text, "FloatToText survives StrToFloatVal");
  } catch (const FloatOverflowError&) {
    Expect(std::fabs(x) > 1.7976931348623e308, "only values next to the double limit overflow");
  }
}

template <class List>
void ExpectList(const List& list, int count, const char* what) {
  Expect(count >= 0 && static_cast<size_t>(count) <= list.size(), what);
}

/// Counts, storage and the arrival-order list agree; the working layer is a table index;
/// every stored real is finite and survives the text round trip.
inline void ExpectConsistent(const TJGdata& d) {
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    ExpectList(d.*K::list, d.*K::count, "every list holds its count of entities");
  });
  ExpectList(d.EntNo, d.EntN, "EntNo holds EntN entries");

  // Every entity has one EntNo entry, whose position is its place in its list, in order.
  int seen[entity_kind::kLast + 1] = {};
  for (int i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& e = d.EntNo[i];
    Expect(e.yn >= entity_kind::kFirst && e.yn <= entity_kind::kLast, "EntNo kinds are 1..15");
    Expect(e.no == seen[e.yn]++, "EntNo positions follow the arrival order");
  }
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    Expect(seen[K::code] == d.*K::count, "EntNo covers every entity");
  });

  Expect(TJGdataTestAccess::LGrp(d) >= 0 && TJGdataTestAccess::LGrp(d) <= 15, "layer group 0..15");
  Expect(TJGdataTestAccess::Lay(d) >= 0 && TJGdataTestAccess::Lay(d) <= 15, "layer 0..15");
  Expect(d.CurLGrp >= 0 && d.CurLGrp <= 15 && d.CurLay >= 0 && d.CurLay <= 15,
         "current layer group and layer 0..15");

  for (int i = 0; i < d.EntLineN; ++i) {
    const TJwwEntLine& l = d.EntLine[i];
    for (double v : {l.x1, l.y1, l.x2, l.y2}) ExpectRoundTrip(v);
  }
  for (int i = 0; i < d.EntArcN; ++i) {
    const TJwwEntArc& a = d.EntArc[i];
    for (double v : {a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}) ExpectRoundTrip(v);
  }
  for (int i = 0; i < d.EntTextN; ++i) {
    const TJwwEntText& t = d.EntText[i];
    for (double v : {t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2}) ExpectRoundTrip(v);
  }
  for (int i = 0; i < d.EntSldGN; ++i) ExpectRoundTrip(d.EntSldG[i].ri);
  for (double v : d.LGrpScale) ExpectRoundTrip(v);
  for (double v : {d.Jikukaku, d.ZumenXsize, d.ZumenYsize, d.AreaX1, d.AreaY2}) ExpectRoundTrip(v);
}

/// Whether two loads left the same values: header values, tables, current values, index
/// points, the pending dimension line and the entity store (EntNo and every list up to its
/// count), compared with ==. MojiCode (the encoding found) and the output state are not.
inline bool SameLoad(const TJGdata& a, const TJGdata& b) {
  const auto samePrefix = [](const auto& x, int nx, const auto& y, int ny) {
    return nx == ny && std::equal(x.begin(), x.begin() + nx, y.begin());
  };
  bool same = a.Jikukaku == b.Jikukaku && a.ZumenFile == b.ZumenFile &&
              a.ZumenXsize == b.ZumenXsize && a.ZumenYsize == b.ZumenYsize && a.Zusun == b.Zusun &&
              a.LGrpScale == b.LGrpScale && a.Mojisyu == b.Mojisyu && a.RGB == b.RGB &&
              a.AreaX1 == b.AreaX1 && a.AreaY1 == b.AreaY1 && a.AreaX2 == b.AreaX2 &&
              a.AreaY2 == b.AreaY2 && a.WidF == b.WidF && a.CurLGrp == b.CurLGrp &&
              a.CurLay == b.CurLay && a.CurCol == b.CurCol && a.CurLtp == b.CurLtp &&
              a.CurWid == b.CurWid && a.CurMjs == b.CurMjs && a.CurMjsW == b.CurMjsW &&
              a.CurMjsH == b.CurMjsH && a.CurMjsD == b.CurMjsD && a.CurMjsC == b.CurMjsC &&
              a.CurFont == b.CurFont && a.IPoints == b.IPoints && a.IPointN == b.IPointN &&
              a.LGrpStat == b.LGrpStat && a.LGrpName == b.LGrpName && a.LayStat == b.LayStat &&
              a.LayName == b.LayName && a.EntSunLine == b.EntSunLine &&
              samePrefix(a.EntNo, a.EntN, b.EntNo, b.EntN);
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    same = same && samePrefix(a.*K::list, a.*K::count, b.*K::list, b.*K::count);
  });
  return same;
}

}  // namespace fuzz_checks
