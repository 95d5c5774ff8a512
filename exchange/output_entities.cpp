// Entity output commands other than the plain line: points, marks, circles, arcs, texts,
// dimensions and the seven kinds of solid. They keep no state and write no attribute
// record; degenerate input appends nothing.
#include <cmath>
#include <string>

#include "JwwGaibu.h"
#include "output_detail.h"
#include "text_kinds.h"

namespace {

using exchange_detail::Coincide;
using exchange_detail::kTolerance;
using exchange_detail::NearZero;
using exchange_detail::OnOneLine;
using exchange_detail::RadiusMissing;
using exchange_detail::Record;

/// Blank means nothing but half-width and full-width blanks and control characters.
bool IsBlank(const std::u16string& m) { return StripBlanks(m).empty(); }

/// The automatic dimension text: the length rounded half up to a multiple of 1e-10,
/// 100 -> "100", 1/3 -> "0.3333333333".
std::u16string MeasuredLength(double lx1, double ly1, double lx2, double ly2) {
  const double d = PointDistance(lx1, ly1, lx2, ly2);
  const double steps = std::trunc(d / kTolerance + 0.5);
  // A length beyond about 1.8e298 has no finite count of steps; it is written as it is
  // rather than as "INF".
  return FloatToText(std::isinf(steps) && !std::isinf(d) ? d : steps * kTolerance);
}

}  // namespace

void TJGdata::S_Ten(double x, double y) { SendMem(Record(u"pt", {x, y})); }

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
  if (cod < -7 || cod > 11) cod = -3;
  if (NearZero(bai)) bai = 1.0;
  SendMem(Record(u"pt", {x, y, bai, ang}) + u' ' + IntToText(cod));
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (RadiusMissing(r)) return;
  SendMem(Record(u"ci", {x, y, r}));
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (RadiusMissing(r) || NearZero(h)) return;
  SendMem(Record(u"ci", {x, y, r, sa, ea, h, ka}));
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
  if (NearZero(x2) && NearZero(y2)) return;  // (x2, y2) is the direction, not a point
  if (IsBlank(m)) return;
  SendMem(exchange_detail::TextHead(exchange_detail::TextKeyword(no), x1, y1, x2, y2));
  SendMem(OnOneLine(m));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (NearZero(tx2) && NearZero(ty2)) return;
  const std::u16string text = IsBlank(m) ? MeasuredLength(lx1, ly1, lx2, ly2) : OnOneLine(m);
  SendMem(u"msg");
  SendMem(exchange_detail::LineRecord(lx1, ly1, lx2, ly2));
  // A dimension text is always a "cs" record, whatever text type is current.
  SendMem(exchange_detail::TextHead(exchange_detail::TextKeyword(2), tx1, ty1, tx2, ty2));
  SendMem(text);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  SendMem(Record(u"sl", {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1)) return;
  SendMem(Record(u"sl", {x1, y1, x2, y2, x3, y3}));
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  // The first test that holds decides. A repeated corner leaves a triangle; coinciding
  // opposite corners (P1-P3, P2-P4) leave nothing to fill.
  if (Coincide(x1, y1, x2, y2)) {
    S_Solid3(x1, y1, x3, y3, x4, y4);
  } else if (Coincide(x3, y3, x1, y1)) {
    return;
  } else if (Coincide(x4, y4, x1, y1)) {
    S_Solid3(x1, y1, x2, y2, x3, y3);
  } else if (Coincide(x3, y3, x2, y2)) {
    S_Solid3(x1, y1, x2, y2, x4, y4);
  } else if (Coincide(x4, y4, x2, y2)) {
    return;
  } else if (Coincide(x4, y4, x3, y3)) {
    S_Solid3(x1, y1, x2, y2, x3, y3);
  } else {
    SendMem(Record(u"sl", {x1, y1, x2, y2, x3, y3, x4, y4}));
  }
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (RadiusMissing(r) || NearZero(h)) return;
  if (cod != 0 && cod != 5 && cod != 100 && cod != -1) return;
  SendMem(Record(u"sc", {x, y, r, h, ka, sa, da}) + u' ' + IntToText(cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (RadiusMissing(r) || NearZero(h)) return;
  if (cod != 0 && cod != 100) return;
  SendMem(Record(u"se", {x, y, r, h, ka, sa, da}) + u' ' + IntToText(cod));
}

namespace {

/// A ring needs both radii and an inner radius smaller by more than the tolerance.
bool RingMissing(double r, double h, double ri) {
  return RadiusMissing(r) || RadiusMissing(ri) || ri >= r - kTolerance || NearZero(h);
}

}  // namespace

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (RingMissing(r, h, ri)) return;
  SendMem(Record(u"so", {x, y, r, h, ka, sa, da, ri}));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (RingMissing(r, h, ri)) return;
  SendMem(Record(u"sg", {x, y, r, h, ka, sa, da, ri}));
}
