// Entity output commands other than the plain line: points, marks, circles, arcs, texts,
// dimensions and the seven kinds of solid. They keep no state and write no attribute
// record; degenerate input appends nothing.
#include <array>
#include <cmath>
#include <string>

#include "JwwGaibu.h"
#include "detail/command_rules.h"
#include "detail/record_keywords.h"
#include "detail/record_text.h"

namespace {

namespace rules = exchange_detail;
namespace keyword = exchange_detail::keyword;
using exchange_detail::OnOneLine;
using exchange_detail::Record;
using exchange_detail::StripsToNothing;

}  // namespace

// Rounds the distance to the nearest whole number of kTolerance steps; a distance is not negative,
// so adding 0.5 before the cut is enough. A length of 2.6 steps becomes 3.1, is cut to 3 and is
// written as 3 * kTolerance.
std::u16string exchange_detail::MeasuredLength(double lx1, double ly1, double lx2, double ly2) {
  const double d = PointDistance(lx1, ly1, lx2, ly2);
  const double steps = std::trunc(d / kTolerance + 0.5);
  // A length beyond about 1.8e298 has no finite count of steps; it is written as it is
  // rather than as "INF".
  return FloatToText(std::isinf(steps) && !std::isinf(d) ? d : steps * kTolerance);
}

void TJGdata::S_Ten(double x, double y) { SendMem(Record(keyword::kPoint, {x, y})); }

// The keyword, four reals and the code make six fields, the least that the reader's mark row
// takes; three fields under the same keyword are a plain point.
void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
  SendMem(Record(keyword::kPoint, {x, y, exchange_detail::NonZeroRatio(bai), ang}) + u' ' +
          IntToText(exchange_detail::CheckedMarkCode(cod)));
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (rules::CircleDegenerate(r)) return;
  SendMem(Record(keyword::kCircle, {x, y, r}));
}

// An arc shares its keyword with the circle, and the reader tells them apart by field count: four
// fields are a circle, eight or more an arc.
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (rules::ArcDegenerate(r, h)) return;
  SendMem(Record(keyword::kCircle, {x, y, r, sa, ea, h, ka}));
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
  if (rules::TextDegenerate(x2, y2, m)) return;  // (x2, y2) is the direction, not a point
  SendMem(exchange_detail::TextHead(exchange_detail::TextKeyword(no), x1, y1, x2, y2));
  SendMem(OnOneLine(m));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
  // The test is given the line's ends and the text's direction (tx2, ty2), but not the text's
  // position. It comes before the first SendMem, so a refused dimension leaves no open "msg"
  // behind.
  if (rules::DimensionDegenerate(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  const std::u16string text =
      StripsToNothing(m) ? exchange_detail::MeasuredLength(lx1, ly1, lx2, ly2) : OnOneLine(m);
  // The reader fixes this order: "msg" opens the dimension, the bare line record after it is held
  // in EntSunLine, and the "cs" record takes that line.
  SendMem(std::u16string(keyword::kMsg));
  SendMem(exchange_detail::LineRecord(lx1, ly1, lx2, ly2));
  // A dimension text is always a "cs" record, whatever text type is current.
  SendMem(exchange_detail::TextHead(exchange_detail::TextKeyword(keyword::kDimensionTextKind), tx1,
                                    ty1, tx2, ty2));
  SendMem(text);
}

// Solids of two, three and four corners share one keyword; the field count (5, 7 or 9) tells the
// reader which it is.
void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (rules::Solid2Degenerate(x1, y1, x2, y2)) return;
  SendMem(Record(keyword::kSolid, {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (rules::Solid3Degenerate(x1, y1, x2, y2, x3, y3)) return;
  SendMem(Record(keyword::kSolid, {x1, y1, x2, y2, x3, y3}));
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  rules::PassSolid4(*this, &TJGdata::S_Solid3, {x1, x2, x3, x4}, {y1, y2, y3, y4}, [&] {
    SendMem(Record(keyword::kSolid, {x1, y1, x2, y2, x3, y3, x4, y4}));
  });
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (rules::SolidCDegenerate(r, h, cod)) return;
  SendMem(Record(keyword::kSolidC, {x, y, r, h, ka, sa, da}) + u' ' + IntToText(cod));
}

// The record carries kSolidE, and the reader stores it as entity_kind::SolidE. The integer code is
// the ninth field, without which no rule takes the line.
void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (rules::SolidEDegenerate(r, h, cod)) return;
  SendMem(Record(keyword::kSolidE, {x, y, r, h, ka, sa, da}) + u' ' + IntToText(cod));
}

// The ninth field is the real ri, where S_SolidC and S_SolidD write an integer code. S_SolidG uses
// the same test and layout under another keyword.
void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (rules::RingDegenerate(r, h, ri)) return;
  SendMem(Record(keyword::kSolidO, {x, y, r, h, ka, sa, da, ri}));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (rules::RingDegenerate(r, h, ri)) return;
  SendMem(Record(keyword::kSolidG, {x, y, r, h, ka, sa, da, ri}));
}
