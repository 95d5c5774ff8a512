#!/usr/bin/env bash
# Measures the exchange reader and the save against their floors, side by side in one run.
# Not part of the test run.
#
#   scripts/bench-reader.sh [-n RUNS] [-e ENTITIES] [-B BUILD_DIR] [-d DATA_DIR] [--no-save]
#
#   -n RUNS      pairs of alternating runs per file (default 7; medians are reported)
#   -e ENTITIES  entities in the generated files (default 1000000, about 43 MB)
#   -B DIR       build folder for the "bench" preset (default build/bench)
#   -d DIR       where the generated files are kept between runs (default DIR/reader-data)
#   --no-save    skip the save benchmark
#
# Load: reader_load (TJGdata::OpenTempFile, run under LC_ALL=ja_JP.SJIS so that a file
# without a byte-order mark is read in code page 932) against reader_floor (the same file
# read whole, every number converted with std::from_chars and appended as records of the
# same sizes, with none of the format's rules). Each pair runs in alternating order, on
# one processor; wall and CPU times are measured inside each process (on a busy machine
# the CPU-time ratio is the steadier one), peak memory with /usr/bin/time -v. The user-mode
# part of the CPU time is shown too: it leaves out the system's cost of faulting fresh
# pages in, which differs most between machines (here it is nearly half the floor's time,
# and a machine where it is small sees the user-mode ratio).
# Goals: load <= 1.15x the floor (wall time) on the code-page-932 file; peak memory <= 4x the
# file.
# Save: save_bench (Google Benchmark) saves a 1,000,000-entry buffer and writes the same
# bytes with one plain write, both flushed to the disk, interleaved and repeated; goal save
# <= 2x the plain write.
#
# Example, the figures of record:
#   scripts/bench-reader.sh -n 9
# A quick look while tuning:
#   scripts/bench-reader.sh -n 3 -e 200000 --no-save
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/bench-common.sh

runs=7
entities=1000000
build=build/bench
data=""
save=1
bench_option() {
  case $1 in
    --no-save) save=0; bench_taken=1 ;;
    *) return 1 ;;
  esac
}
bench_options "$@"

bench_build reader_floor reader_load save_bench
bin=$build/bench/reader

mkdir -p "$data"
bench_scratch

# key=value lines of a program's output: value KEY FILE
value() { sed -n "s/^$1=//p" "$2" | head -n 1; }

# Every run on one processor, the first this script may use: the processors of a shared
# machine can differ by a third in speed (the same floor run took 0.57 s on one and 0.79 s
# on the other here), and a pair whose halves land on different ones compares nothing.
pin=()
if command -v taskset >/dev/null; then
  cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
  pin=(taskset -c "$cpu")
fi

# One measured run: run NAME FILE OUTPUT [ENV...] -- appends seconds and max RSS (KB).
run() {
  local name=$1 file=$2 out=$3
  shift 3
  env "$@" "${pin[@]}" /usr/bin/time -v -o "$out.time" "$bin/$name" "$file" >"$out"
  value seconds "$out" >>"$out.secs.all"
  value cpu_seconds "$out" >>"$out.cpu.all"
  value user_seconds "$out" >>"$out.user.all"
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$out.time" >>"$out.rss.all"
}

bench_file() {
  local encoding=$1
  bench_exchange_file "$data" "$entities" "$encoding"
  local file=$exchange_file
  local size f=$scratch/floor-$encoding r=$scratch/reader-$encoding
  size=$(stat -c %s "$file")
  for x in "$f" "$r"; do : >"$x.secs.all"; : >"$x.cpu.all"; : >"$x.user.all"; : >"$x.rss.all"; done
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then
      run reader_floor "$file" "$f"
      run reader_load "$file" "$r" LC_ALL=ja_JP.SJIS
    else
      run reader_load "$file" "$r" LC_ALL=ja_JP.SJIS
      run reader_floor "$file" "$f"
    fi
  done
  local ft rt fc rc fu ru frss rrss
  ft=$(median <"$f.secs.all")
  rt=$(median <"$r.secs.all")
  fc=$(median <"$f.cpu.all")
  rc=$(median <"$r.cpu.all")
  fu=$(median <"$f.user.all")
  ru=$(median <"$r.user.all")
  frss=$(median <"$f.rss.all")
  rrss=$(median <"$r.rss.all")
  # a reader that drops or invents entities is no faster reader: compare with the generator
  local diffs=""
  while IFS== read -r key want; do
    got=$(value "$key" "$r")
    [ "$got" = "$want" ] || diffs="$diffs $key=$got(want $want)"
  done <"$file.counts"
  printf '\n%s  %s bytes  (%s pairs, medians; all seconds: floor %s / reader %s)\n' \
    "$(basename "$file")" "$size" "$runs" "$(paste -sd' ' "$f.secs.all")" "$(paste -sd' ' "$r.secs.all")"
  printf '  floor   %8.3f s wall  %8.3f s cpu  %8.3f s user   peak %7.1f MB\n' "$ft" "$fc" "$fu" \
    "$(awk -v k="$frss" 'BEGIN { print k / 1024 }')"
  printf '  reader  %8.3f s wall  %8.3f s cpu  %8.3f s user   peak %7.1f MB   outcome %s\n' "$rt" "$rc" "$ru" \
    "$(awk -v k="$rrss" 'BEGIN { print k / 1024 }')" "$(value outcome "$r")"
  awk -v r="$rt" -v f="$ft" -v rc="$rc" -v fc="$fc" -v ru="$ru" -v fu="$fu" -v m="$rrss" -v s="$size" -v enc="$encoding" 'BEGIN {
    goal = (enc == "cp932") ? "  (goal <= 1.15 wall)" : "  (no goal; for comparison)"
    printf "  LOAD RATIO reader/floor   %6.2f wall  %6.2f cpu  %6.2f user%s\n", r / f, rc / fc, ru / fu, goal
    printf "  PEAK MEMORY / file size   %6.2f  (goal <= 4)\n", m * 1024 / s
  }'
  if [ -n "$diffs" ]; then echo "  ENTITY COUNTS DIFFER from the generator's:$diffs"; else echo "  entity counts match the generator's"; fi
}

bench_file cp932
bench_file utf8bom

if [ "$save" = 1 ]; then
  echo
  echo "== save: SaveTempFile of 1,000,000 buffer entries vs one plain write of the same bytes"
  LC_ALL=ja_JP.SJIS "$bin/save_bench" --dir="$scratch" --benchmark_repetitions="$runs" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.5 \
    --benchmark_format=json --benchmark_out="$scratch/save.json" --benchmark_out_format=json \
    >/dev/null
  python3 - "$scratch/save.json" <<'EOF'
import json, sys
rows = {b["run_name"].replace("/real_time", ""): (b["real_time"], b["cpu_time"])
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
for enc in ("ansi", "utf8"):
    (sw, sc), (pw, pc) = rows["Save/" + enc], rows["PlainWrite/" + enc]
    print("  %-5s save %7.1f ms wall %7.1f ms cpu   plain write %6.1f ms wall %6.1f ms cpu"
          % (enc, sw, sc, pw, pc))
    print("        SAVE RATIO save/plain write  %6.2f wall  %6.2f cpu  (goal <= 2)" % (sw / pw, sc / pc))
EOF
fi
