#!/usr/bin/env bash
# Runs every test layer: native unit tests (code pages 932 and 65001), clang-tidy over the
# native build (scripts/tidy.sh), the same unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows release zip (32-bit programs), the 32-bit Windows
# build's checks of the zip's programs, unit tests and end-to-end tests of rectangle.exe under
# Wine (one of them on the program unpacked from the zip), the 64-bit Windows build's unit
# tests, a program built against the installed library package and against the sources as a
# subproject, the example external commands built against the installed package and run on a
# fixture, and a short fuzzing run.
# Installs what is missing first.
# Every layer runs even when an earlier one fails; the exit code is non-zero if any failed.
# Build folders: build/<preset> (reused by the next run, so a second run is fast).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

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

# The library as another program uses it: installed with its CMake package by the library
# guide's own commands (tests/consumer/guide_steps.sh: natively with exchange-inspect, and for
# Windows, with the examples built against each), and included with add_subdirectory. The
# program then loads and saves an exchange file. The example external commands are built
# against the installed package and run on a fixture.
run_consumer() {
  local out=$root/build/consumer
  local prefix=$out/guide/home/exchange # "$HOME/exchange" in the guide
  rm -rf "$out"
  mkdir -p "$out/run-package" "$out/run-subproject"
  bash tests/consumer/guide_steps.sh "$out/guide" install windows examples &&
    "$prefix/bin/exchange-inspect" --help >/dev/null &&
    cmake -S tests/consumer -B "$out/package" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null &&
    cmake --build "$out/package" -j "$jobs" &&
    LC_ALL=C.UTF-8 "$out/package/consumer" "$out/run-package" >/dev/null &&
    cmake -S tests/consumer -B "$out/subproject" -G Ninja -DEXCHANGE_SOURCE_DIR="$root" >/dev/null &&
    cmake --build "$out/subproject" -j "$jobs" &&
    LC_ALL=ja_JP.SJIS "$out/subproject/consumer" "$out/run-subproject" >/dev/null &&
    LC_ALL=C.UTF-8 bash tests/examples/run.sh "$prefix" "$out/examples"
}

step native run_preset native
step tidy bash scripts/tidy.sh
step consumer run_consumer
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
# Further layers go here, before the summary.
# A minute for each fuzz target.
step fuzz bash scripts/fuzz.sh 60 all

echo
if [ "${#failed[@]}" -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All test layers passed."
