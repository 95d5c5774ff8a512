#!/usr/bin/env bash
# Measures what exchange-inspect run costs beyond the command it runs: a command that exits
# at once (true) started directly, and the same through run on a small exchange file (the
# fixture of the inspector's tests), alternately. Not part of the test run.
#
#   scripts/bench-run.sh [-n RUNS] [-p PROGRAM] [-i INPUT]
#
#   -n RUNS     runs of each (default 200; medians are reported)
#   -p PROGRAM  exchange-inspect to measure (default build/native/inspect/exchange-inspect)
#   -i INPUT    the exchange file handed over (default tests/inspect/fixtures/every-kind.txt)
#
# Prints the median wall time of each, their difference (run's own cost: the folder made and
# removed, the copies, the command started and waited for, the result checked and compared)
# and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/bench-common.sh

runs=200
program=build/native/inspect/exchange-inspect
input=tests/inspect/fixtures/every-kind.txt
bench_option() {
  case $1 in
    -p) program=$2; bench_taken=2 ;;
    -i) input=$2; bench_taken=2 ;;
    *) return 1 ;;
  esac
}
bench_options "$@"
[ -x "$program" ] || { echo "no program at $program: build the native preset first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }

python3 - "$runs" "$program" "$input" <<'PY'
import statistics, subprocess, sys, time
runs, program, input_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
plain, through = [], []
direct = ["true"]
wrapped = [program, "run", "--input", input_file, "true"]
for _ in range(runs):
    for argv, times in ((direct, plain), (wrapped, through)):
        start = time.perf_counter()
        status = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        times.append(time.perf_counter() - start)
        if status != 0:
            sys.exit("%s: exit status %d" % (" ".join(argv), status))
a, b = statistics.median(plain), statistics.median(through)
print("true directly:          %8.2f ms (median of %d)" % (a * 1000, runs))
print("through run:            %8.2f ms" % (b * 1000))
print("run's own cost:         %8.2f ms" % ((b - a) * 1000))
print("ratio run / directly:   %8.1f x" % (b / a))
PY
