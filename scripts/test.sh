#!/usr/bin/env bash
# Runs every test layer: native unit tests (code pages 932 and 65001) and, among the native
# tests, a program built against the installed library package and against the sources as a
# subproject and the example external commands built against the installed package and run
# on a fixture (tests/consumer/package.sh); clang-tidy over the native build
# (scripts/tidy.sh), the same unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows release zip (32-bit programs), the 32-bit Windows
# build's checks of the zip's programs, unit tests and end-to-end tests of rectangle.exe under
# Wine (one of them on the program unpacked from the zip), the 64-bit Windows build's unit
# tests, the README's demo (scripts/run-demo.sh) without a display from a build folder of its
# own, and a short fuzzing run.
# Installs what is missing first.
# Every layer runs even when an earlier one fails; the exit code is non-zero if any failed.
# Build folders: build/<preset> (reused by the next run, so a second run is fast).
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1

jobs=${JOBS:-$(nproc)}
failed=()

# step NAME COMMAND...: runs one step, times it and remembers a failure.
step() {
  local name=$1
  shift
  local start=$SECONDS
  echo "== $name"
  if "$@"; then
    echo "== $name: passed ($((SECONDS - start)) s)"
  else
    echo "== $name: FAILED ($((SECONDS - start)) s)"
    failed+=("$name")
  fi
}

# The workflow preset of that name: configure, build and test, as CMakePresets.json says.
run_preset() {
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs cmake --workflow --preset "$1"
}

step native run_preset native
step tidy bash scripts/tidy.sh
step sanitize run_preset sanitize
# The release zip first: the 32-bit Windows layer's tests unpack it and test its programs.
# The end-to-end tests run once, there; where this machine cannot run 32-bit programs, they
# run on the 64-bit programs instead, and the 32-bit layer only checks its programs as files.
run_windows_e2e() {
  cmake --preset windows -DEXCHANGE_E2E=ON >/dev/null &&
    cmake --build --preset windows -j "$jobs" &&
    ctest --preset windows -j "$jobs"
}
step release bash scripts/release.sh
step windows32 run_preset windows32
if bash scripts/runs-32bit.sh; then
  step windows run_preset windows
else
  step windows run_windows_e2e
fi
# The README's first command, headless, from a build folder of its own.
step demo bash tests/demo/run.sh
# Further layers go here, before the summary.
# A minute for each fuzz target.
step fuzz bash scripts/fuzz.sh 60 all

echo
# Windows tests that passed only on a second try: Wine ended them at their start
# (tests/wine_run.sh); every other test runs once.
for retries in build/windows32/wine-retries.txt build/windows/wine-retries.txt; do
  if [ -s "$retries" ]; then
    echo "passed only on a second try ($(dirname "$retries")): $(tr '\n' ' ' <"$retries")"
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All test layers passed."
