#!/usr/bin/env python3
"""offset: an external command that copies everything the host CAD program handed over, moved
by (10, 5) drawing units, each copy with the attributes of its original. The Python form of
examples/offset.cpp: it edits the stored entities where they lie (the library's own arrays;
texts, dimensions and blocks as copies put back) and writes the whole store back with
S_EntAllp. A text's second pair (x2, y2) is its direction and stays. With nothing handed over
it leaves the exchange file as the host wrote it.

Usage: offset.py [folder]. The exchange file JWC_TEMP.TXT is the one beside the script, or in
the folder given.
"""
import os
import sys

import exchange

DX, DY = 10.0, 5.0

# Every point of each stored record, by its list: pairs of field names.
POINTS = {
    "EntLine": [("x1", "y1"), ("x2", "y2")], "EntCirc": [("cx", "cy")], "EntArc": [("cx", "cy")],
    "EntPnt": [("px", "py")], "EntMark": [("px", "py")], "EntBlk": [("px", "py")],
    "EntSld2": [("x1", "y1"), ("x2", "y2")], "EntSld3": [("x1", "y1"), ("x2", "y2"), ("x3", "y3")],
    "EntSld4": [("x1", "y1"), ("x2", "y2"), ("x3", "y3"), ("x4", "y4")],
    "EntSldC": [("cx", "cy")], "EntSldE": [("cx", "cy")], "EntSldO": [("cx", "cy")],
    "EntSldG": [("cx", "cy")], "EntText": [("x1", "y1")],
}


def move(record, pairs):
    for x, y in pairs:
        setattr(record, x, getattr(record, x) + DX)
        setattr(record, y, getattr(record, y) + DY)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(folder, "JWC_TEMP.TXT")
    with exchange.Exchange() as jg:
        try:
            jg.OpenTempFile(path)
        except exchange.ExchangeError as e:
            print(e, file=sys.stderr)  # missing, or a number beyond the double range
            return 1
        if jg.EntN == 0:
            return 0  # nothing handed over: leave the file as it is
        for name, pairs in POINTS.items():
            records = jg.entities(name)
            for i, record in enumerate(records):
                move(record, pairs)
                if name in ("EntText", "EntBlk"):
                    jg.put(i, record)  # a copy: put it back
        for i, dim in enumerate(jg.EntDim):
            move(dim.lin, POINTS["EntLine"])
            move(dim.txt, POINTS["EntText"])
            jg.put(i, dim)
        jg.S_Init()  # forget the reader's state: the first record of each kind is written
        keep = -1
        jg.S_EntAllp(keep, keep, keep, keep, keep, keep, keep, keep)
        jg.SaveTempFile(path)  # in the encoding of the file read
    return 0


if __name__ == "__main__":
    sys.exit(main())
