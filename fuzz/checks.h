// What the fuzz targets share: reaching the byte-level reader, and the properties every
// loaded exchange object must have whatever the input was. A broken property aborts, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "JwwGaibu.h"

struct TJGdataTestAccess {
  static void ReadBytes(TJGdata& d, std::string_view bytes) { d.ReadBytes(bytes); }
  static int LGrp(const TJGdata& d) { return d.w_LGrp; }
  static int Lay(const TJGdata& d) { return d.w_Lay; }
};

namespace fuzz_checks {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

/// The ANSI code page of the runs: code page 932 unless the caller chose one with LC_ALL.
inline void ChooseCodePage() { setenv("LC_ALL", "ja_JP.SJIS", 0); }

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
  ExpectList(d.EntLine, d.EntLineN, "EntLine holds EntLineN records");
  ExpectList(d.EntCirc, d.EntCircN, "EntCirc holds EntCircN records");
  ExpectList(d.EntArc, d.EntArcN, "EntArc holds EntArcN records");
  ExpectList(d.EntText, d.EntTextN, "EntText holds EntTextN records");
  ExpectList(d.EntPnt, d.EntPntN, "EntPnt holds EntPntN records");
  ExpectList(d.EntMark, d.EntMarkN, "EntMark holds EntMarkN records");
  ExpectList(d.EntDim, d.EntDimN, "EntDim holds EntDimN records");
  ExpectList(d.EntBlk, d.EntBlkN, "EntBlk holds EntBlkN records");
  ExpectList(d.EntSld2, d.EntSld2N, "EntSld2 holds EntSld2N records");
  ExpectList(d.EntSld3, d.EntSld3N, "EntSld3 holds EntSld3N records");
  ExpectList(d.EntSld4, d.EntSld4N, "EntSld4 holds EntSld4N records");
  ExpectList(d.EntSldC, d.EntSldCN, "EntSldC holds EntSldCN records");
  ExpectList(d.EntSldE, d.EntSldEN, "EntSldE holds EntSldEN records");
  ExpectList(d.EntSldO, d.EntSldON, "EntSldO holds EntSldON records");
  ExpectList(d.EntSldG, d.EntSldGN, "EntSldG holds EntSldGN records");
  ExpectList(d.EntNo, d.EntN, "EntNo holds EntN entries");

  // Every entity has one EntNo entry, whose position is its place in its list, in order.
  const int counts[16] = {0,          d.EntLineN, d.EntCircN, d.EntArcN, d.EntTextN, d.EntPntN,
                          d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
                          d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
  int seen[16] = {};
  for (int i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& e = d.EntNo[i];
    Expect(e.yn >= 1 && e.yn <= 15, "EntNo kinds are 1..15");
    Expect(e.no == seen[e.yn]++, "EntNo positions follow the arrival order");
  }
  for (int k = 1; k <= 15; ++k) Expect(seen[k] == counts[k], "EntNo covers every entity");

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

}  // namespace fuzz_checks
