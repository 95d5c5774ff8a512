// frame: an external command that draws a rectangular frame around everything the host CAD
// program handed over, 10 drawing units outside their bounding box, as one polyline in the
// host's current layer group, layer, colour, line type and line width.
//
// It walks the entity store (ForEachEntity): lines, circles, arcs, points, marks, dimension
// lines, block insertion points, the start points of texts (their extent depends on the font)
// and solids. Circles, arcs and round solids count with their whole circle, so the frame may be
// larger than needed but never cuts through them. With nothing handed over it leaves the
// exchange file as the host wrote it.
//
// Usage: frame [folder]. An external command finds JWC_TEMP.TXT in its own folder
// (ExecutableFolder), whatever its working folder; a folder given on the command line is used
// instead, for trying it out.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "JwwGaibu.h"
#include "entity_kinds.h"

namespace {

// The bounding box of what was added; empty (x1 > x2) until then.
struct Box {
  double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;

  void Add(double x, double y) {
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  // A circle, or an ellipse whose second radius is r * he.
  void Round(double cx, double cy, double r, double he) {
    const double reach = std::fabs(r) * std::max(1.0, std::fabs(he));
    Add(cx - reach, cy - reach), Add(cx + reach, cy + reach);
  }
  void Add(const TJwwEntLine& e) { Add(e.x1, e.y1), Add(e.x2, e.y2); }
  void Add(const TJwwEntCircle& e) { Round(e.cx, e.cy, e.cr, 1.0); }
  void Add(const TJwwEntArc& e) { Round(e.cx, e.cy, e.cr, e.he); }
  void Add(const TJwwEntText& e) { Add(e.x1, e.y1); }
  void Add(const TJwwEntPnt& e) { Add(e.px, e.py); }
  void Add(const TJwwEntMark& e) { Add(e.px, e.py); }
  void Add(const TJwwEntDim& e) { Add(e.lin); }
  void Add(const TJwwEntBlk& e) { Add(e.px, e.py); }
  void Add(const TJwwEntSld2& e) { Add(e.x1, e.y1), Add(e.x2, e.y2); }
  void Add(const TJwwEntSld3& e) { Add(e.x1, e.y1), Add(e.x2, e.y2), Add(e.x3, e.y3); }
  void Add(const TJwwEntSld4& e) {
    Add(e.x1, e.y1), Add(e.x2, e.y2), Add(e.x3, e.y3), Add(e.x4, e.y4);
  }
  void Add(const TJwwEntSldC& e) { Round(e.cx, e.cy, e.cr, e.he); }
  void Add(const TJwwEntSldD& e) { Round(e.cx, e.cy, e.cr, e.he); }
};

}  // namespace

int main(int argc, char** argv) {
  const std::u16string file = argc > 1
                                  ? (std::filesystem::path(argv[1]) / "JWC_TEMP.TXT").u16string()
                                  : ExecutableFolder() + u"JWC_TEMP.TXT";
  constexpr double kMargin = 10.0;

  TJGdata jg;
  try {
    jg.OpenTempFile(file);
  } catch (const FloatOverflowError&) {
    return 1;  // a number beyond the double range: leave the file as it is
  }
  // Every stored entity, each as its own record type.
  Box box;
  ForEachEntity(jg, [&box](entity_kind::Code, const auto& entity) { box.Add(entity); });
  if (box.x1 > box.x2) return 0;  // nothing handed over

  jg.S_Init();  // forget the reader's state: the next attribute records are all written
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  jg.S_Col(jg.CurCol, 0);
  jg.S_Ltp(jg.CurLtp, 0);
  jg.S_Wid(jg.CurWid);  // writes nothing when the host sent no line width
  const double x1 = box.x1 - kMargin, y1 = box.y1 - kMargin;
  const double x2 = box.x2 + kMargin, y2 = box.y2 + kMargin;
  jg.S_PLineSet(x1, y1, x2, y1);
  jg.S_PLineSet(x2, y1, x2, y2);
  jg.S_PLineSet(x2, y2, x1, y2);
  jg.S_PLineSet(x1, y2, x1, y1);
  jg.S_PLine();           // "pl", the four sides, "#": one figure for the host
  jg.SaveTempFile(file);  // in the encoding of the file read
  return 0;
}
