#!/usr/bin/env bash
# Measures the C interface and the Python module against the C++ library, side by side in one
# run, as ratios. Not part of the test run.
#
#   scripts/bench-c.sh [-n RUNS] [-e ENTITIES] [-B BUILD_DIR] [-d DATA_DIR]
#
#   -n RUNS      rounds of alternating runs (default 5; medians are reported)
#   -e ENTITIES  entities in the generated exchange file, and lines built (default 1000000)
#   -B DIR       build folder for the "bench" preset (default build/bench)
#   -d DIR       where the generated file is kept between runs (default DIR/reader-data)
#
# On the generated code-page-932 file (bench-data.sh's, shared with bench-reader.sh):
# - C load + walk: exchange_OpenTempFile and every stored line's coordinates summed from the
#   array exchange_EntLine hands out, against the same through TJGdata; goal <= 1.1.
# - Python walk: every stored line's coordinates summed through the module (after its load),
#   against the C++ load alone; goal <= 3.
# - Python build: ENTITIES lines written with S_Line from Python, against the same from C++;
#   goal <= 10.
# Every time is measured inside its process (wall clock).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/bench-common.sh

runs=5
entities=1000000
build=build/bench
data=""
bench_options "$@"

bench_build capi_bench_cpp capi_bench_c exchange_c
bin=$build/bench/capi
# the file is in code page 932, as the host writes it
export EXCHANGE_LIBRARY=$PWD/$build/capi/libexchange.so PYTHONPATH=$PWD/python
bench_exchange_file "$data" "$entities" cp932
file=$exchange_file
bench_scratch

value() { sed -n "s/^$1=//p" "$2" | head -n 1; }
# One run: NAME KEY COMMAND... appends the value of KEY its output gives to $scratch/NAME.
run() {
  local name=$1 key=$2
  shift 2
  env LC_ALL=ja_JP.SJIS "$@" >"$scratch/$name.out"
  value "$key" "$scratch/$name.out" >>"$scratch/$name"
  value checksum "$scratch/$name.out" >"$scratch/$name.checksum"
}

for ((i = 1; i <= runs; i++)); do
  # alternating order, so that neither side always runs on a warmer machine
  if ((i % 2)); then
    run cpp_load seconds "$bin/capi_bench_cpp" load "$file"
    run c_load seconds "$bin/capi_bench_c" "$file"
  else
    run c_load seconds "$bin/capi_bench_c" "$file"
    run cpp_load seconds "$bin/capi_bench_cpp" load "$file"
  fi
  value load_seconds "$scratch/cpp_load.out" >>"$scratch/cpp_load_only"
  run py_walk walk_seconds python3 bench/capi/python_side.py walk "$file"
  run cpp_build seconds "$bin/capi_bench_cpp" build "$entities"
  run py_build seconds python3 bench/capi/python_side.py build "$entities"
done

for pair in "c_load cpp_load" "py_walk cpp_load" "py_build cpp_build"; do
  set -- $pair
  cmp -s "$scratch/$1.checksum" "$scratch/$2.checksum" ||
    { echo "$1 and $2 disagree: checksums $(cat "$scratch/$1.checksum") and $(cat "$scratch/$2.checksum")"; exit 1; }
done

m() { median <"$scratch/$1"; }
echo
echo "$(basename "$file"), $entities entities; $runs rounds, medians (seconds)"
printf '  C++ load + walk   %8.3f   C load + walk  %8.3f\n' "$(m cpp_load)" "$(m c_load)"
printf '  C++ load alone    %8.3f   Python walk    %8.3f\n' "$(m cpp_load_only)" "$(m py_walk)"
printf '  C++ %d S_Line %8.3f   Python         %8.3f\n' "$entities" "$(m cpp_build)" "$(m py_build)"
awk -v cl="$(m c_load)" -v pl="$(m cpp_load)" -v pw="$(m py_walk)" -v lo="$(m cpp_load_only)" \
  -v pb="$(m py_build)" -v cb="$(m cpp_build)" 'BEGIN {
  printf "  RATIO C load+walk / C++ load+walk   %6.2f  (goal <= 1.1)\n", cl / pl
  printf "  RATIO Python walk / C++ load        %6.2f  (goal <= 3)\n", pw / lo
  printf "  RATIO Python build / C++ build      %6.2f  (goal <= 10)\n", pb / cb
}'
