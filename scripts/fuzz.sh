#!/usr/bin/env bash
# Fuzzes the exchange reader with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# leak detection): the reader alone on arbitrary bytes (half the time), the reader followed
# by the output commands, the save and a second load (a quarter), and the number routines
# against references (a quarter). Each starts from a scratch copy of its committed corpus
# (fuzz/corpus, fuzz/corpus-numbers), which never grows. Then every input in
# fuzz/regressions is replayed through every target.
#
#   scripts/fuzz.sh [SECONDS]        (default 60)
#
#   FUZZ_BUILD_DIR  build folder of the fuzz preset (default build/fuzz)
#   FUZZ_KEEP       a folder to keep the grown corpora in (default: thrown away)
#
# Exits non-zero when a crash, hang, leak or sanitizer report turns up; the inputs are kept
# in FUZZ_BUILD_DIR/findings. Save one into fuzz/regressions under a name that says what
# it shows, and it is replayed on every run from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build/fuzz}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac

echo "== fuzz build ($build)"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j 2 --target reader_fuzzer save_fuzzer number_fuzzer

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

# -max_len covers the largest exchange seed (UTF-16 ones are about 8 KB); -timeout is per input.
fuzz reader_fuzzer $((seconds - 2 * (seconds / 4))) fuzz/corpus 16384 -dict=fuzz/exchange.dict
fuzz save_fuzzer $((seconds / 4)) fuzz/corpus 16384 -dict=fuzz/exchange.dict
fuzz number_fuzzer $((seconds / 4)) fuzz/corpus-numbers 256

mapfile -t regressions < <(find fuzz/regressions -type f ! -name '*.md' | sort)
if [ "${#regressions[@]}" -gt 0 ]; then
  echo "== replaying ${#regressions[@]} inputs of fuzz/regressions"
  for target in reader_fuzzer save_fuzzer number_fuzzer; do
    if ! "$build/fuzz/$target" "${regressions[@]}" >"$work/replay.log" 2>&1; then
      status=1
      grep -E '^(==[0-9]+==|SUMMARY|broken property|Running: )' "$work/replay.log" | head -20 || true
      echo "!! $target fails on a saved regression input"
    fi
  done
fi

[ "$status" = 0 ] && echo "== fuzzing found nothing"
exit "$status"
