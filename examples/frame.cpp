// frame: an external command that draws a rectangular frame around everything the host CAD
// program handed over, 10 drawing units outside their bounding box, as one polyline in the
// host's current layer group, layer, colour, line type and line width.
//
// The bounding box is the library's Extents, as exchange-inspect's info shows it: arcs and
// curved solids by the part of the ellipse they cover, texts by the frame they take at their
// layer group's scale, block references by their insertion point. With nothing handed over it
// leaves the exchange file as the host wrote it.
//
// Usage: frame [folder]. An external command finds JWC_TEMP.TXT in its own folder
// (ExecutableFolder), whatever its working folder; a folder given on the command line is used
// instead, for trying it out.
#include <filesystem>
#include <string>

#include "JwwGaibu.h"
#include "extents.h"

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
  const BoundingBox box = Extents(jg);  // of every stored entity
  if (box.Empty()) return 0;             // nothing handed over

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
