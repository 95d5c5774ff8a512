#!/usr/bin/env bash
# Fuzzes with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer, leak
# detection) the targets listed in fuzz/targets.txt, with their corpus, input length, dictionary
# and share of the time: the exchange reader alone on arbitrary bytes, the reader followed by
# the output commands, the save and a second load, the number routines against references,
# the dialog's settings file read, written and read again, and the inspector's commands. Each
# starts from a scratch copy of its committed corpus, which never grows. Then every input in
# fuzz/regressions is replayed through every target.
#
#   scripts/fuzz.sh [SECONDS] [TARGET... | all]   (default 60 in all, shared out by the table)
#
# Named targets each run for SECONDS: scripts/fuzz.sh 600 settings_fuzzer. "all" runs every
# target for SECONDS: scripts/fuzz.sh 60 all. Named targets run side by side, as many at a time
# as there are processors, each for its whole SECONDS; each one's output is printed when it ends.
#
#   FUZZ_BUILD_DIR  build folder of the fuzz preset (default build/fuzz)
#   FUZZ_KEEP       a folder to keep the grown corpora in (default: thrown away)
#   FUZZ_JOBS       how many targets run at a time (default: the number of processors)
#
# Exits non-zero when a crash, hang, leak or sanitizer report turns up; the inputs are kept
# in FUZZ_BUILD_DIR/findings. Save one into fuzz/regressions under a name that says what
# it shows, and it is replayed on every run from then on (and by the replay tests of every
# build with tests).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build/fuzz}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS] [TARGET... | all]" >&2; exit 2 ;; esac
shift $(($# > 0 ? 1 : 0))

# The table: name, corpus, longest input, share of a run of all, libFuzzer flags.
targets=()
declare -A corpus_of max_len_of share_of flags_of
while read -r name c m s f; do
  case $name in '' | '#'*) continue ;; esac
  targets+=("$name")
  corpus_of[$name]=fuzz/$c max_len_of[$name]=$m share_of[$name]=$s flags_of[$name]=$f
done <fuzz/targets.txt
[ "${1:-}" = all ] && set -- "${targets[@]}"
for target in "$@"; do
  case " ${targets[*]} " in *" $target "*) ;; *) echo "unknown target: $target" >&2; exit 2 ;; esac
done

echo "== fuzz build ($build)"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]}"

# The save and settings targets write a file and read it back on every input; a folder in
# memory spares them the disk's flushes, which otherwise take most of their time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/findings
mkdir -p "$findings"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
# fuzz TARGET SECONDS CORPUS MAX_LEN [FLAGS...]
fuzz() {
  local target=$1 secs=$2 corpus=$3 max_len=$4
  shift 4
  [ "$secs" -gt 0 ] || return 0
  mkdir -p "$work/$target"
  cp "$corpus"/* "$work/$target/"
  echo "== $target for $secs s"
  if ! "$build/fuzz/$target" "$work/$target" -max_total_time="$secs" -max_len="$max_len" \
      -timeout=5 -rss_limit_mb=2048 -detect_leaks=1 -print_final_stats=1 "$@" \
      -artifact_prefix="$findings/$target-" 2>"$work/$target.log"; then
    status=1
    grep -E '^(==[0-9]+==|SUMMARY|broken property|    #[0-9] )' "$work/$target.log" | head -40 || true
    echo "!! $target found a problem; input kept in $findings (log: $findings/$target.log)"
    cp "$work/$target.log" "$findings/"
  fi
  grep -E '^(#[0-9]+.*DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
  if [ -n "${FUZZ_KEEP:-}" ]; then
    mkdir -p "$FUZZ_KEEP/$target"
    cp "$work/$target"/* "$FUZZ_KEEP/$target/"
  fi
}

# run TARGET SECONDS: the target on its corpus, with the table's length and flags.
run() {
  # shellcheck disable=SC2086 # the flags are words
  fuzz "$1" "$2" "${corpus_of[$1]}" "${max_len_of[$1]}" ${flags_of[$1]}
}

if [ $# -gt 0 ]; then
  # Side by side: each target's output goes to a file of its own, printed when it ends, and a
  # target that found a problem leaves a mark, since the status of a background job is its own.
  jobs=${FUZZ_JOBS:-$(nproc)}
  running=0
  finish_one() {
    wait -n || true
    running=$((running - 1))
  }
  for target in "$@"; do
    [ "$running" -lt "$jobs" ] || finish_one
    (
      run "$target" "$seconds" >"$work/$target.out" 2>&1
      [ "$status" = 0 ] || touch "$work/$target.failed"
      cat "$work/$target.out"
    ) &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do finish_one; done
  for target in "$@"; do
    [ ! -e "$work/$target.failed" ] || status=1
  done
else
  # Each its share of the time; the first takes what the rounding leaves.
  total=0
  for target in "${targets[@]}"; do total=$((total + share_of[$target])); done
  rest=$seconds
  for target in "${targets[@]:1}"; do rest=$((rest - seconds * share_of[$target] / total)); done
  run "${targets[0]}" "$rest"
  for target in "${targets[@]:1}"; do run "$target" $((seconds * share_of[$target] / total)); done
fi

mapfile -t regressions < <(find fuzz/regressions -type f ! -name '*.md' | sort)
if [ "${#regressions[@]}" -gt 0 ]; then
  echo "== replaying ${#regressions[@]} inputs of fuzz/regressions"
  for target in "${targets[@]}"; do
    if ! "$build/fuzz/$target" "${regressions[@]}" >"$work/replay.log" 2>&1; then
      status=1
      grep -E '^(==[0-9]+==|SUMMARY|broken property|Running: )' "$work/replay.log" | head -20 || true
      echo "!! $target fails on a saved regression input"
    fi
  done
fi

[ "$status" = 0 ] && echo "== fuzzing found nothing"
exit "$status"
