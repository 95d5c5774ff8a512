// mirror: an external command that copies everything the host CAD program handed over,
// mirrored across the vertical line through the middle of its extents, each copy with the
// attributes of its original.
//
// Transform::Mirror makes the map and TransformEntities applies it to every stored record in
// place, as each kind needs it: points are mirrored, arcs go the other way round (their start
// and end angles swap), tilts and mark angles are mirrored, and a text keeps its mirrored
// frame and stays readable, from left to right, ending where its mirror image ends. The store
// is then written back with S_EntAllp, which the host draws as new entities beside the ones
// it handed over. Block references are not written back. With nothing handed over it leaves
// the exchange file as the host wrote it.
//
// Usage: mirror [folder]. An external command finds JWC_TEMP.TXT in its own folder
// (ExecutableFolder), whatever its working folder; a folder given on the command line is used
// instead, for trying it out. CommandLineArguments gives it as UTF-16: on Windows argv would
// hold it in the ANSI code page, where a name outside that code page is lost.
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "extents.h"
#include "transform.h"

int main(int argc, char** argv) {
  const std::vector<std::u16string> args = CommandLineArguments(argc, argv);
  std::u16string file = ExecutableFolder() + u"JWC_TEMP.TXT";
  if (args.size() > 1) {
    file = args[1];
    if (!file.empty() && file.back() != u'/' && file.back() != u'\\') file += u'/';
    file += u"JWC_TEMP.TXT";
  }

  TJGdata jg;
  try {
    jg.OpenTempFile(file);
  } catch (const FloatOverflowError&) {
    return 1;  // a number beyond the double range: leave the file as it is
  }
  const BoundingBox box = Extents(jg);
  if (box.Empty()) return 0;  // nothing handed over: leave the file as it is

  // The vertical line (90 degrees) through the middle of the extents.
  TransformEntities(jg, Transform::Mirror((box.x1 + box.x2) / 2, 0, 90));

  // Then re-emit it: every entity with its own attributes (-1 keeps each one).
  jg.S_Init();  // forget the reader's state: the first record of each kind is written
  const int keep = -1;
  jg.S_EntAllp(keep, keep, keep, keep, keep, keep, keep, keep);
  jg.SaveTempFile(file);  // in the encoding of the file read
  return 0;
}
