#!/usr/bin/env bash
# Runs capi_test (the C interface) and reference (the C++ library) on the fixture in a work
# folder of their own, and requires the same dump and the same saved file from both.
# Usage: compare.sh WORK FIXTURE CAPI_TEST REFERENCE [RUNNER] (RUNNER: wine for .exe files)
set -u
work=$1 fixture=$2 capi=$3 reference=$4 runner=${5:-}
rm -rf "$work" && mkdir -p "$work" && cp "$fixture" "$work/fixture.txt" || exit 1
cd "$work" || exit 1
# The DLL beside the programs, as a Windows program finds it.
if [ -n "$runner" ]; then cp "$(dirname "$capi")"/*.dll . && cp "$capi" "$reference" . || exit 1; capi=./$(basename "$capi") reference=./$(basename "$reference"); fi
run() { $runner "$@" </dev/null >"$work/$(basename "$1").log" 2>&1; local rc=$?; cat "$work/$(basename "$1").log"; return $rc; }
run "$capi" fixture.txt c.txt c.dump || { echo "capi_test failed"; exit 1; }
run "$reference" fixture.txt cpp.txt cpp.dump || { echo "reference failed"; exit 1; }
failed=0
for pair in "c.dump cpp.dump" "c.txt cpp.txt"; do
  set -- $pair
  if cmp -s "$1" "$2"; then echo "$1 = $2: ok"; else echo "$1 and $2 differ:"; diff "$1" "$2" | head -20; failed=1; fi
done
exit $failed
