#!/usr/bin/env bash
# Measures exchange-inspect on the 1,000,000-entity exchange file of the benchmarks, each
# subcommand against info (all of them load the file first). Not part of the test run.
#
#   scripts/bench-inspect.sh [-n RUNS] [-e ENTITIES] [-B BUILD_DIR] [-d DATA_DIR] [-c COMMANDS]
#
#   -n RUNS      rounds of alternating runs (default 5; medians are reported)
#   -e ENTITIES  entities in the generated file (default 1000000)
#   -B DIR       build folder for the "bench" preset (default build/bench)
#   -d DIR       where the generated files are kept between runs (default DIR/reader-data)
#   -c COMMANDS  the ones to measure besides info, e.g. "diff diff=" (default: all)
#
# Each round runs info, check, draw, dump and diff in turn on the file in code page 932, under
# LC_ALL=ja_JP.SJIS; wall and CPU seconds and peak memory come from /usr/bin/time. diff
# compares the file with another drawing of the same size (another seed: nearly every entity
# differs), and "diff=" compares it with itself (every entity is paired). Goals: check
# <= 1.5 x info and draw <= 2.5 x info in time, peak memory of each <= 1.5 x info's; both
# diffs <= 3 x info in time and <= 2.5 x in peak memory. The SVG's size must grow in proportion to the entities: draw also
# runs on a file of a quarter of the entities, and the bytes per entity of both are compared
# (goal: within 10 % of each other). dump is shown for comparison, without a goal.
#
# Example, the figures of record:
#   scripts/bench-inspect.sh -n 5
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/bench-common.sh

runs=5
entities=1000000
build=build/bench
data=""
commands=(info check draw dump diff diff=)
bench_option() {
  case $1 in
    -c) read -r -a chosen <<<"$2"; commands=(info "${chosen[@]}"); bench_taken=2 ;;
    *) return 1 ;;
  esac
}
bench_options "$@"

bench_build exchange-inspect
program=$build/inspect/exchange-inspect

bench_scratch

bench_exchange_file "$data" "$entities" cp932
file=$exchange_file
measuring() { [[ " ${commands[*]} " == *" $1 "* ]]; }
if measuring draw; then
  bench_exchange_file "$data" $((entities / 4)) cp932
  quarter=$exchange_file
fi
if measuring diff; then
  bench_exchange_file "$data" "$entities" cp932 2
  other=$exchange_file
fi

# measure NAME ARGS...: one run; appends wall seconds, CPU seconds and peak KB to its lists.
measure() {
  local name=$1
  shift
  # check and diff exit 1 when they have findings: only a status above 1 is a failure.
  local status=0
  LC_ALL=ja_JP.SJIS /usr/bin/time -f '%e %U %S %M' -o "$scratch/$name.time" \
    "$program" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
  if [ "$status" -gt 1 ]; then
    echo "$name failed (status $status):" >&2
    cat "$scratch/$name.err" >&2
    exit 1
  fi
  # With a status other than 0, time writes "Command exited with non-zero status" first.
  read -r wall user sys rss < <(tail -n 1 "$scratch/$name.time")
  echo "$wall" >>"$scratch/$name.wall"
  awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }' >>"$scratch/$name.cpu"
  echo "$rss" >>"$scratch/$name.rss"
}

run() {
  case $1 in
    draw) measure draw draw "$file" -o "$scratch/big.svg" ;;
    diff) measure diff diff "$file" "$other" ;;
    diff=) measure diff= diff "$file" "$file" ;;
    *) measure "$1" "$1" "$file" ;;
  esac
}

echo "== $runs rounds on $(basename "$file") ($(stat -c %s "$file") bytes): ${commands[*]}"
for ((i = 0; i < runs; i++)); do
  # Each round starts with another command, so that none always runs on a cold cache.
  n=${#commands[@]}
  for ((j = 0; j < n; j++)); do run "${commands[$(((i + j) % n))]}"; done
done

printf '\n%-6s %9s %9s %9s\n' "" "wall s" "cpu s" "peak MB"
for c in "${commands[@]}"; do
  printf '%-6s %9.2f %9.2f %9.1f\n' "$c" "$(median <"$scratch/$c.wall")" \
    "$(median <"$scratch/$c.cpu")" "$(awk -v k="$(median <"$scratch/$c.rss")" 'BEGIN { print k / 1024 }')"
done

ratio() {  # ratio COMMAND GOAL_TIME GOAL_MEMORY
  awk -v cw="$(median <"$scratch/$1.wall")" -v iw="$(median <"$scratch/info.wall")" \
    -v cc="$(median <"$scratch/$1.cpu")" -v ic="$(median <"$scratch/info.cpu")" \
    -v cm="$(median <"$scratch/$1.rss")" -v im="$(median <"$scratch/info.rss")" \
    -v c="$1" -v gt="$2" -v gm="$3" 'BEGIN {
      g1 = gt == "" ? "(no goal)" : "(goal <= " gt ")"; g2 = gm == "" ? "(no goal)" : "(goal <= " gm ")"
      printf "  %-5s / info  time %5.2f wall %5.2f cpu %-12s  peak memory %5.2f %s\n",
        c, cw / iw, cc / ic, g1, cm / im, g2 }'
}
echo
echo "RATIOS"
for c in "${commands[@]}"; do
  case $c in
    check) ratio check 1.5 1.5 ;;
    draw) ratio draw 2.5 1.5 ;;
    dump) ratio dump "" "" ;;
    diff | diff=) ratio "$c" 3 2.5 ;;
  esac
done

# The SVG's size against the entity count: bytes per entity at N and at N / 4.
measuring draw || exit 0
LC_ALL=ja_JP.SJIS "$program" draw "$quarter" -o "$scratch/quarter.svg"
counts() { sed -n 's/^entities=//p' "$1.counts"; }
awk -v big="$(stat -c %s "$scratch/big.svg")" -v small="$(stat -c %s "$scratch/quarter.svg")" \
  -v nb="$(counts "$file")" -v ns="$(counts "$quarter")" 'BEGIN {
    pb = big / nb; ps = small / ns
    printf "  SVG size  %d bytes for %d entities (%.1f per entity), %d for %d (%.1f per entity): ratio %.3f (goal within 10%%)\n",
      big, nb, pb, small, ns, ps, pb / ps }'
