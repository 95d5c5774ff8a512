#!/usr/bin/env python3
"""frame: an external command that draws a rectangular frame around everything the host CAD
program handed over, 10 drawing units outside their bounding box, as one polyline in the host's
current layer group, layer, colour, line type and line width. The Python form of
examples/frame.cpp, through the exchange module; with nothing handed over it leaves the
exchange file as the host wrote it.

Usage: frame.py [folder]. The exchange file JWC_TEMP.TXT is the one beside the script, or in
the folder given.
"""
import os
import sys

import exchange

MARGIN = 10.0


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(folder, "JWC_TEMP.TXT")
    with exchange.Exchange() as jg:
        try:
            jg.OpenTempFile(path)
        except exchange.ExchangeError as e:
            print(e, file=sys.stderr)  # missing, or a number beyond the double range
            return 1
        box = jg.Extents()  # of every stored entity, as exchange-inspect's info shows it
        if box is None:
            return 0  # nothing handed over
        jg.S_Init()  # forget the reader's state: the next attribute records are all written
        jg.S_LGrp(jg.CurLGrp)
        jg.S_Lay(jg.CurLay)
        jg.S_Col(jg.CurCol, 0)
        jg.S_Ltp(jg.CurLtp, 0)
        jg.S_Wid(jg.CurWid)  # writes nothing when the host sent no line width
        x1, y1 = box[0] - MARGIN, box[1] - MARGIN
        x2, y2 = box[2] + MARGIN, box[3] + MARGIN
        jg.S_PLineSet(x1, y1, x2, y1)
        jg.S_PLineSet(x2, y1, x2, y2)
        jg.S_PLineSet(x2, y2, x1, y2)
        jg.S_PLineSet(x1, y2, x1, y1)
        jg.S_PLine()  # "pl", the four sides, "#": one figure for the host
        jg.SaveTempFile(path)  # in the encoding of the file read
    return 0


if __name__ == "__main__":
    sys.exit(main())
