#!/usr/bin/env bash
# Measures the re-emission of the entity store (S_EntAll, S_EntAllp) and prints the ratios
# of the runs side by side. Not part of the test run.
#
#   scripts/bench-reemission.sh [-n REPETITIONS] [-e ENTITIES] [-B BUILD_DIR] [-d DATA_DIR]
#
#   -n REPETITIONS  repetitions of every benchmark, interleaved at random (default 9;
#                   medians are reported)
#   -e ENTITIES     entities in the generated exchange file (default 1000000, about 43 MB)
#   -B DIR          build folder for the "bench" preset (default build/bench)
#   -d DIR          where the generated file is kept between runs (default DIR/reader-data,
#                   shared with scripts/bench-reader.sh)
#
# reemission_bench (Google Benchmark) measures, in one run:
# - S_EntAllp and S_EntAll on a store of N lines in N/10 interleaved polyline groups with
#   an entity of another kind after every line, N = 100,000 and 200,000.
#   Goals: S_EntAllp(200,000) / S_EntAllp(100,000) <= 2.3 (linear, where the walk per
#   group number would be quadratic); S_EntAllp / S_EntAll on the same store <= 2.
# - Loading the generated exchange file with OpenTempFile, and S_EntAll over the store it
#   loads. Goal: S_EntAll <= 1.5 x the load.
# Both CPU and wall times are shown; on a busy machine the CPU-time ratio is the steadier.
#
# Example, the figures of record:
#   scripts/bench-reemission.sh -n 9
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/bench-common.sh

runs=9
entities=1000000
build=build/bench
data=""
bench_options "$@"

bench_build reemission_bench

bench_exchange_file "$data" "$entities" cp932
file=$exchange_file

bench_scratch
echo "== reemission_bench, $runs repetitions"
LC_ALL=ja_JP.SJIS "$build/bench/reemission_bench" --file="$file" \
  --benchmark_repetitions="$runs" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.5 --benchmark_format=json --benchmark_out="$scratch/out.json" \
  --benchmark_out_format=json >/dev/null

python3 - "$scratch/out.json" "$file" <<'PY'
import json, sys
# The medians; a single repetition has none, and is its own.
benchmarks = json.load(open(sys.argv[1]))["benchmarks"]
chosen = [b for b in benchmarks if b.get("aggregate_name") == "median"] or \
    [b for b in benchmarks if b.get("run_type") == "iteration"]
rows = {b["run_name"].replace("/real_time", ""): (b["real_time"], b["cpu_time"]) for b in chosen}

def show(label, a, b, goal):
    (aw, ac), (bw, bc) = rows[a], rows[b]
    print("  %-44s %6.2f wall  %6.2f cpu   (goal <= %s)" % (label, aw / bw, ac / bc, goal))

for name in sorted(rows):
    print("  %-24s %9.1f ms wall %9.1f ms cpu" % (name, rows[name][0], rows[name][1]))
print()
show("SCALING S_EntAllp 200,000 / 100,000 lines", "GroupedAllp/200000", "GroupedAllp/100000", 2.3)
for n in ("100000", "200000"):
    show("S_EntAllp / S_EntAll, %s lines" % n, "GroupedAllp/" + n, "GroupedAll/" + n, 2)
show("S_EntAll / load of %s" % sys.argv[2].split("/")[-1], "File/EntAll", "File/Load", 1.5)
PY
