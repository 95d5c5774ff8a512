#!/usr/bin/env bash
# Fuzzes the exchange reader with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# leak detection): first the reader alone on arbitrary bytes (two thirds of the time), then
# the reader followed by the output commands, the save and a second load (the rest). Both
# start from a scratch copy of the committed corpus fuzz/corpus, which never grows. Then
# every input in fuzz/regressions is replayed through both targets.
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
cmake --build "$build" -j 2 --target reader_fuzzer save_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/findings
mkdir -p "$findings"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
fuzz() {
  local target=$1 secs=$2
  [ "$secs" -gt 0 ] || return 0
  mkdir -p "$work/$target"
  cp fuzz/corpus/* "$work/$target/"
  echo "== $target for $secs s"
  # -max_len covers the largest seed (UTF-16 ones are about 8 KB); -timeout is per input.
  if ! "$build/fuzz/$target" "$work/$target" -max_total_time="$secs" -max_len=16384 \
      -dict=fuzz/exchange.dict -timeout=5 -rss_limit_mb=2048 -detect_leaks=1 -print_final_stats=1 \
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

fuzz reader_fuzzer $((seconds - seconds / 3))
fuzz save_fuzzer $((seconds / 3))

mapfile -t regressions < <(find fuzz/regressions -type f ! -name '*.md' | sort)
if [ "${#regressions[@]}" -gt 0 ]; then
  echo "== replaying ${#regressions[@]} inputs of fuzz/regressions"
  for target in reader_fuzzer save_fuzzer; do
    if ! "$build/fuzz/$target" "${regressions[@]}" >"$work/replay.log" 2>&1; then
      status=1
      grep -E '^(==[0-9]+==|SUMMARY|broken property|Running: )' "$work/replay.log" | head -20 || true
      echo "!! $target fails on a saved regression input"
    fi
  done
fi

[ "$status" = 0 ] && echo "== fuzzing found nothing"
exit "$status"
