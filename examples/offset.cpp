// offset: an external command that copies everything the host CAD program handed over, moved
// by (10, 5) drawing units, each copy with the attributes of its original: layer group, layer,
// colour, line type, line width, text type.
//
// It edits the entity store in place (ForEachEntity on a mutable TJGdata hands out the stored
// records themselves) and then writes the whole store back with S_EntAllp, which the host
// draws as new entities beside the ones it handed over. Every point of an entity moves; a
// text's second pair (x2, y2) is its direction, not a point, and stays as it is. Polylines come
// out as polylines again. Block references are not written back. With nothing handed over it
// leaves the exchange file as the host wrote it.
//
// Usage: offset [folder]. An external command finds JWC_TEMP.TXT in its own folder
// (ExecutableFolder), whatever its working folder; a folder given on the command line is used
// instead, for trying it out.
#include <filesystem>
#include <string>

#include "JwwGaibu.h"
#include "entity_kinds.h"

namespace {

constexpr double kDx = 10, kDy = 5;

void Move(double& x, double& y) { x += kDx, y += kDy; }

// Every point of each stored record, by kind.
void Move(TJwwEntLine& e) { Move(e.x1, e.y1), Move(e.x2, e.y2); }
void Move(TJwwEntCircle& e) { Move(e.cx, e.cy); }
void Move(TJwwEntArc& e) { Move(e.cx, e.cy); }
void Move(TJwwEntText& e) { Move(e.x1, e.y1); }  // (x2, y2) is a direction
void Move(TJwwEntPnt& e) { Move(e.px, e.py); }
void Move(TJwwEntMark& e) { Move(e.px, e.py); }
void Move(TJwwEntDim& e) { Move(e.lin), Move(e.txt); }
void Move(TJwwEntBlk& e) { Move(e.px, e.py); }
void Move(TJwwEntSld2& e) { Move(e.x1, e.y1), Move(e.x2, e.y2); }
void Move(TJwwEntSld3& e) { Move(e.x1, e.y1), Move(e.x2, e.y2), Move(e.x3, e.y3); }
void Move(TJwwEntSld4& e) {
  Move(e.x1, e.y1), Move(e.x2, e.y2), Move(e.x3, e.y3), Move(e.x4, e.y4);
}
void Move(TJwwEntSldC& e) { Move(e.cx, e.cy); }
void Move(TJwwEntSldD& e) { Move(e.cx, e.cy); }

}  // namespace

int main(int argc, char** argv) {
  const std::u16string file = argc > 1
                                  ? (std::filesystem::path(argv[1]) / "JWC_TEMP.TXT").u16string()
                                  : ExecutableFolder() + u"JWC_TEMP.TXT";

  TJGdata jg;
  try {
    jg.OpenTempFile(file);
  } catch (const FloatOverflowError&) {
    return 1;  // a number beyond the double range: leave the file as it is
  }
  if (jg.EntN == 0) return 0;  // nothing handed over: leave the file as it is

  // Edit the store: every record where it lies, as its own type.
  ForEachEntity(jg, [](entity_kind::Code, auto& entity) { Move(entity); });

  // Then re-emit it: every entity with its own attributes (-1 keeps each one).
  jg.S_Init();  // forget the reader's state: the first record of each kind is written
  const int keep = -1;
  jg.S_EntAllp(keep, keep, keep, keep, keep, keep, keep, keep);
  jg.SaveTempFile(file);  // in the encoding of the file read
  return 0;
}
