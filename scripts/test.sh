#!/usr/bin/env bash
# Runs every test layer: native unit tests (code pages 932 and 65001), the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build's unit tests and the
# end-to-end tests of rectangle.exe under Wine, and a short fuzzing run of the reader.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
run_preset() {
  local preset=$1
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset native
run_preset sanitize
run_preset windows

# A minute of fuzzing the reader and the save, then a replay of fuzz/regressions.
bash scripts/fuzz.sh 60
