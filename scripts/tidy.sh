#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the libraries, the tool's logic and
# the tests, as the native build compiles them (its compile_commands.json). The Win32-only
# files are not in that build and are not checked. Prints the findings only; exits non-zero
# on any.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ ! -f build/native/compile_commands.json ]; then
  cmake --preset native >/dev/null || exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The folders checked are named once, by .clang-tidy's header filter ("/(support|...)/"):
# the sources in them are chosen here, their headers by the filter.
folders=$(sed -n "s|^HeaderFilterRegex: '\(.*\)'\$|\1|p" .clang-tidy)
[ -n "$folders" ] || { echo ".clang-tidy names no HeaderFilterRegex"; exit 1; }
run-clang-tidy -quiet -j "${JOBS:-$(nproc)}" -p build/native "^$root$folders" >"$log" 2>&1
status=$?
# Leave out the command lines and the counts of warnings in headers outside the project.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -v -E '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings?( and [0-9]+ errors?)? generated\.|Suppressed [0-9]+ warnings|Use -header-filter|Use -system-headers)'
exit "$status"
