"""The Python side of scripts/bench-c.sh, timed inside the process:
    python_side.py walk FILE   loads FILE, then sums every stored line's coordinates; prints
                               walk_seconds= (the walk alone) and a checksum
    python_side.py build N     N lines written with S_Line; prints seconds=
The exchange module comes from python/ (PYTHONPATH), the library from EXCHANGE_LIBRARY."""
import sys
import time

import exchange

mode, arg = sys.argv[1], sys.argv[2]
with exchange.Exchange() as jg:
    if mode == "walk":
        jg.OpenTempFile(arg)
        start = time.perf_counter()
        total = 0.0
        for x1, y1, x2, y2 in jg.line_coordinates():
            total += x1 + y1 + x2 + y2
        print("walk_seconds=%.6f\nchecksum=%.17g" % (time.perf_counter() - start, total))
    else:
        start = time.perf_counter()
        jg.S_Init()
        line = jg.S_Line
        for i in range(int(arg)):
            line(i, i * 0.5, i + 1, i * 0.5 + 2)
        print("seconds=%.6f\nchecksum=%d" % (time.perf_counter() - start, jg.t_MemN))
