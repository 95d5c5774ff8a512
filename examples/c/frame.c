/* frame, in C: the frame command of examples/frame.cpp through the C interface. It draws a
 * rectangular frame 10 drawing units outside the bounding box of everything the host handed
 * over, as one polyline in the host's current layer group, layer, colour, line type and width;
 * with nothing handed over it leaves the exchange file as the host wrote it.
 *
 * Usage: frame [folder]: the JWC_TEMP.TXT in the folder given, or in the working folder. */
#include <stdio.h>
#include <string.h>

#include "exchange_c.h"

/* The host's current value called name (CurLGrp, ...). */
static int32_t current(exchange_data* h, const char* name) {
  int32_t v = 0;
  exchange_get_int(h, name, &v);
  return v;
}

int main(int argc, char** argv) {
  const double margin = 10.0;
  char path[4096];
  exchange_data* h;
  double x1, y1, x2, y2;
  int status;
  snprintf(path, sizeof path, "%s%sJWC_TEMP.TXT", argc > 1 ? argv[1] : "", argc > 1 ? "/" : "");

  if (exchange_create(&h) != EXCHANGE_OK) return 1;
  status = exchange_OpenTempFile(h, path);
  if (status != EXCHANGE_OK) { /* missing, or a number beyond the double range */
    fprintf(stderr, "%s\n", exchange_last_message());
    exchange_destroy(h);
    return 1;
  }
  exchange_Extents(h, &x1, &y1, &x2, &y2); /* of every stored entity */
  if (x1 <= x2) {                          /* something was handed over */
    exchange_S_Init(h); /* forget the reader's state: the next attribute records are all written */
    exchange_S_LGrp(h, current(h, "CurLGrp"));
    exchange_S_Lay(h, current(h, "CurLay"));
    exchange_S_Col(h, current(h, "CurCol"), 0);
    exchange_S_Ltp(h, current(h, "CurLtp"), 0);
    exchange_S_Wid(h, current(h, "CurWid")); /* nothing when the host sent no line width */
    x1 -= margin, y1 -= margin, x2 += margin, y2 += margin;
    exchange_S_PLineSet(h, x1, y1, x2, y1);
    exchange_S_PLineSet(h, x2, y1, x2, y2);
    exchange_S_PLineSet(h, x2, y2, x1, y2);
    exchange_S_PLineSet(h, x1, y2, x1, y1);
    exchange_S_PLine(h); /* "pl", the four sides, "#" */
    status = exchange_SaveTempFile(h, path);
    if (status != EXCHANGE_OK) fprintf(stderr, "%s\n", exchange_last_message());
  }
  exchange_destroy(h);
  return status == EXCHANGE_OK ? 0 : 1;
}
