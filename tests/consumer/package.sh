#!/usr/bin/env bash
# The library as another program uses it: installed with its CMake package by the library
# guide's own commands (guide_steps.sh: natively with exchange-inspect, and for Windows, with
# the examples built against each), and included with add_subdirectory. The program
# (main.cpp) then loads and saves an exchange file. The example external commands are built
# against the installed package and run on a fixture (tests/examples/run.sh).
# Usage: package.sh <work folder>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
jobs=${JOBS:-$(nproc)}
prefix=$out/guide/home/exchange # "$HOME/exchange" in the guide
rm -rf "$out"
mkdir -p "$out/run-package" "$out/run-subproject"
cd "$root" || exit 1
bash tests/consumer/guide_steps.sh "$out/guide" install windows examples &&
  "$prefix/bin/exchange-inspect" --help >/dev/null &&
  cmake -S tests/consumer -B "$out/package" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null &&
  cmake --build "$out/package" -j "$jobs" &&
  LC_ALL=C.UTF-8 "$out/package/consumer" "$out/run-package" >/dev/null &&
  cmake -S tests/consumer -B "$out/subproject" -G Ninja -DEXCHANGE_SOURCE_DIR="$root" >/dev/null &&
  cmake --build "$out/subproject" -j "$jobs" &&
  LC_ALL=ja_JP.SJIS "$out/subproject/consumer" "$out/run-subproject" >/dev/null &&
  LC_ALL=C.UTF-8 bash tests/examples/run.sh "$prefix" "$out/examples"
