# Sourced by the benchmark scripts: what each does around its measurements. The generated
# exchange file they share is bench-data.sh's, sourced here too.
. scripts/bench-data.sh

# bench_options "$@": reads the command line. The script first sets the default of each
# option it takes; an option whose variable it has not set is no option of that script.
#   -n RUNS      runs
#   -e ENTITIES  entities
#   -B DIR       build
#   -d DIR       data; when left empty, $build/reader-data (the files the scripts share)
#   -h, --help   the script's opening comment
# Anything else goes to the script's own bench_option, if it has one: called with the
# remaining words, it takes the first (and its value) by setting bench_taken to the number
# of words used, and returns 1 for a word it does not know.
bench_options() {
  while [ $# -gt 0 ]; do
    case $1 in
      -h | --help) awk 'NR > 1 { if (!/^#/) exit; print }' "$0"; exit 0 ;;
      -n) if [ -n "${runs+set}" ]; then runs=$2; shift 2; continue; fi ;;
      -e) if [ -n "${entities+set}" ]; then entities=$2; shift 2; continue; fi ;;
      -B) if [ -n "${build+set}" ]; then build=$2; shift 2; continue; fi ;;
      -d) if [ -n "${data+set}" ]; then data=$2; shift 2; continue; fi ;;
    esac
    bench_taken=0
    if declare -F bench_option >/dev/null; then bench_option "$@" || bench_taken=0; fi
    [ "$bench_taken" -gt 0 ] || { echo "unknown argument: $1" >&2; exit 2; }
    shift "$bench_taken"
  done
  if [ -n "${data+set}" ]; then data=${data:-$build/reader-data}; fi
}

# bench_build TARGET...: installs what is missing, then builds the targets in $build with the
# "bench" preset (optimised, tests left out).
bench_build() {
  bash scripts/install-deps.sh
  echo "== build ($build)"
  cmake --preset bench -B "$build" >/dev/null
  cmake --build "$build" -j 2 --target "$@" >/dev/null
}

# bench_scratch: a fresh folder for one run's files in $scratch, removed when the script ends.
bench_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
}

# median < NUMBERS: the median of numbers given one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
