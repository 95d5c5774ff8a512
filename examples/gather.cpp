// gather: an external command that puts everything the host CAD program handed over onto the
// host's current layer group and layer, in its current colour, and writes it all back.
//
// S_EntAllp writes every stored entity again, in the order the host wrote them, with the
// attributes it carried, except those overridden: here layer group, layer, the colour of
// lines, circles, arcs, points and solids, and the colour of texts (which also makes each
// text a free text type of its own size). Line type, width and the "cc" value stay as they
// were (-1). The lines of each polyline come out together, as one polyline again. Block
// references are not written back. Holding Escape down abandons the output on Windows.
//
// Usage: gather [folder]. An external command finds JWC_TEMP.TXT in its own folder
// (ExecutableFolder), whatever its working folder; a folder given on the command line is used
// instead, for trying it out.
#include <filesystem>
#include <string>

#include "JwwGaibu.h"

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

  jg.S_Init();  // forget the reader's state: the first record of each kind is written
  const int keep = -1;
  jg.S_EntAllp(jg.CurLGrp, jg.CurLay,  // layer group and layer
               jg.CurCol,              // colour of lines, circles, arcs, points, solids
               keep, keep,             // line type, line width
               jg.CurCol,              // colour of texts
               keep,                   // the "cc" value of texts
               0);                     // solid colour as RGB: only used when the colour is 10
  jg.SaveTempFile(file);               // in the encoding of the file read
  return 0;
}
