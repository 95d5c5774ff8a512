// What the fuzz targets share: reaching the byte-level reader, and the properties every
// loaded exchange object must have whatever the input was. A broken property aborts, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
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
  const int counts[16] = {0,          d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,
                          d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
                          d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
  int seen[16] = {};
  for (int i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& e = d.EntNo[i];
    Expect(e.yn >= entity_kind::kFirst && e.yn <= entity_kind::kLast, "EntNo kinds are 1..15");
    Expect(e.no == seen[e.yn]++, "EntNo positions follow the arrival order");
  }
  for (int k = entity_kind::kFirst; k <= entity_kind::kLast; ++k)
    Expect(seen[k] == counts[k], "EntNo covers every entity");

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

/// Every public value of the object as bytes, for comparing two loads.
class Description {
public:
  explicit Description(const TJGdata& d) {
    Put(d.Jikukaku), Put(d.ZumenFile), Put(d.ZumenXsize), Put(d.ZumenYsize), Put(d.Zusun);
    for (double v : d.LGrpScale) Put(v);
    for (const auto& m : d.Mojisyu) Put(m.mw), Put(m.mh), Put(m.md), Put(m.mc);
    for (int v : d.RGB) Put(v);
    Put(d.AreaX1), Put(d.AreaY1), Put(d.AreaX2), Put(d.AreaY2), Put(d.WidF);
    Put(d.CurLGrp), Put(d.CurLay), Put(d.CurCol), Put(d.CurLtp), Put(d.CurWid), Put(d.CurMjs);
    Put(d.CurMjsW), Put(d.CurMjsH), Put(d.CurMjsD), Put(d.CurMjsC), Put(d.CurFont);
    for (const auto& p : d.IPoints) Put(p.flg), Put(p.x), Put(p.y), Put(p.sta);
    Put(d.IPointN);
    for (int v : d.LGrpStat) Put(v);
    for (const auto& v : d.LGrpName) Put(v);
    for (int v : d.LayStat) Put(v);
    for (const auto& v : d.LayName) Put(v);
    for (int i = 0; i < d.EntN; ++i) Put(d.EntNo[i].yn), Put(d.EntNo[i].no);
    for (int i = 0; i < d.EntLineN; ++i) Put(d.EntLine[i]);
    for (int i = 0; i < d.EntCircN; ++i) {
      const auto& r = d.EntCirc[i];
      Put(r.att), Put(r.cx), Put(r.cy), Put(r.cr);
    }
    for (int i = 0; i < d.EntArcN; ++i) {
      const auto& r = d.EntArc[i];
      Put(r.att), Put(r.cx), Put(r.cy), Put(r.cr), Put(r.sa), Put(r.ea), Put(r.he), Put(r.ka);
    }
    for (int i = 0; i < d.EntTextN; ++i) Put(d.EntText[i]);
    for (int i = 0; i < d.EntPntN; ++i)
      Put(d.EntPnt[i].att), Put(d.EntPnt[i].px), Put(d.EntPnt[i].py);
    for (int i = 0; i < d.EntMarkN; ++i) {
      const auto& r = d.EntMark[i];
      Put(r.att), Put(r.px), Put(r.py), Put(r.bai), Put(r.ang), Put(r.cod);
    }
    for (int i = 0; i < d.EntDimN; ++i)
      Put(d.EntDim[i].att), Put(d.EntDim[i].lin), Put(d.EntDim[i].txt);
    for (int i = 0; i < d.EntBlkN; ++i) {
      const auto& r = d.EntBlk[i];
      Put(r.att), Put(r.px), Put(r.py), Put(r.nam);
    }
    for (int i = 0; i < d.EntSld2N; ++i) {
      const auto& r = d.EntSld2[i];
      Put(r.att), Put(r.Color), Put(r.x1), Put(r.y1), Put(r.x2), Put(r.y2);
    }
    for (int i = 0; i < d.EntSld3N; ++i) {
      const auto& r = d.EntSld3[i];
      Put(r.att), Put(r.Color), Put(r.x1), Put(r.y1), Put(r.x2), Put(r.y2), Put(r.x3), Put(r.y3);
    }
    for (int i = 0; i < d.EntSld4N; ++i) {
      const auto& r = d.EntSld4[i];
      Put(r.att), Put(r.Color), Put(r.x1), Put(r.y1), Put(r.x2), Put(r.y2);
      Put(r.x3), Put(r.y3), Put(r.x4), Put(r.y4);
    }
    for (int i = 0; i < d.EntSldCN; ++i) Put(d.EntSldC[i]);
    for (int i = 0; i < d.EntSldEN; ++i) Put(d.EntSldE[i]);
    for (int i = 0; i < d.EntSldON; ++i) Put(d.EntSldO[i]);
    for (int i = 0; i < d.EntSldGN; ++i) Put(d.EntSldG[i]);
  }
  bool operator==(const Description& other) const { return bytes_ == other.bytes_; }

private:
  template <class T>
  void Raw(const T& v) {
    bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void Put(bool v) { Raw(v); }
  void Put(int v) { Raw(v); }
  void Put(double v) { Raw(v); }
  void Put(const std::u16string& v) {
    Put(static_cast<int>(v.size()));
    bytes_.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(char16_t));
  }
  void Put(const TJwwEntAttr& a) {
    Put(a.IPNo), Put(a.LGrp), Put(a.Lay), Put(a.Col), Put(a.Ltp), Put(a.Wid), Put(a.Attr);
  }
  void Put(const TJwwEntLine& r) {
    Put(r.att), Put(r.CrvNo), Put(r.x1), Put(r.y1), Put(r.x2), Put(r.y2);
  }
  void Put(const TJwwEntText& r) {
    Put(r.att), Put(r.no), Put(r.cc), Put(r.cn), Put(r.mw), Put(r.mh), Put(r.md);
    Put(r.x1), Put(r.y1), Put(r.x2), Put(r.y2), Put(r.fo), Put(r.st);
  }
  void Put(const TJwwEntSldC& r) {
    Put(r.att), Put(r.Color), Put(r.cx), Put(r.cy), Put(r.cr), Put(r.he), Put(r.ka), Put(r.sa);
    Put(r.da), Put(r.fl);
  }
  void Put(const TJwwEntSldD& r) {
    Put(r.att), Put(r.Color), Put(r.cx), Put(r.cy), Put(r.cr), Put(r.he), Put(r.ka), Put(r.sa);
    Put(r.da), Put(r.ri);
  }

  std::string bytes_;
};

}  // namespace fuzz_checks
