#!/usr/bin/env bash
# The libraries alone need neither of exchange-inspect's header-only libraries: with CLI11 and
# nlohmann/json out of sight, a configure with -DEXCHANGE_BUILD_INSPECTOR=OFF passes, and one
# with the inspector fails, saying what it needs and how to do without.
# Usage: library_only.sh <cmake> <source folder> <work folder>
set -uo pipefail
cmake=$1
source=$2
work=$3
rm -rf "$work"
# Where find_path would find them; CMAKE_IGNORE_PATH hides exactly these folders.
hide=-DCMAKE_IGNORE_PATH=/usr/include\;/usr/local/include
common=(-G Ninja -DBUILD_TESTING=OFF "$hide")

if ! "$cmake" -S "$source" -B "$work/libraries" "${common[@]}" -DEXCHANGE_BUILD_INSPECTOR=OFF \
  >"$work.libraries.log" 2>&1; then
  echo "the libraries alone did not configure without CLI11 and nlohmann/json:"
  cat "$work.libraries.log"
  exit 1
fi
if "$cmake" -S "$source" -B "$work/inspector" "${common[@]}" -DEXCHANGE_BUILD_INSPECTOR=ON \
  >"$work.inspector.log" 2>&1; then
  echo "the inspector configured with CLI11 and nlohmann/json hidden: the test hides nothing"
  exit 1
fi
grep -q "needs CLI11 and nlohmann/json" "$work.inspector.log" &&
  grep -q "EXCHANGE_BUILD_INSPECTOR=OFF" "$work.inspector.log" ||
  { echo "the failed configure does not say what the inspector needs:"; cat "$work.inspector.log"; exit 1; }
echo "libraries alone: configured without CLI11 and nlohmann/json"
