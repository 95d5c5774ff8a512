#!/usr/bin/env bash
# The README's first command as a new user meets it: scripts/run-demo.sh without a display,
# from an empty folder of its own (no build folder, Wine prefix or settings of another layer).
# Passes when it ends with status 0, has saved its screenshot, and has left the exchange file
# rewritten with the host's attributes and the four sides of a 100 × 50 rectangle, byte for
# byte as expected (tests/demo/JWC_TEMP.expected).
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=$PWD/build/demo-test
rm -rf "$dir"
log=$dir.log
env -u DISPLAY DEMO_DIR="$dir" bash scripts/run-demo.sh >"$log" 2>&1
rc=$?
fail() {
  echo "demo: $*" >&2
  echo "--- its output:" >&2
  cat "$log" >&2
  exit 1
}
[ "$rc" -eq 0 ] || fail "scripts/run-demo.sh ended with status $rc"
[ -s "$dir/dialog.png" ] || fail "no screenshot in $dir/dialog.png"
grep -q "^Screenshot of the dialog: $dir/dialog.png$" "$log" || fail "the screenshot's path was not printed"
cmp "$dir/app/JWC_TEMP.TXT" tests/demo/JWC_TEMP.expected ||
  fail "the exchange file differs from tests/demo/JWC_TEMP.expected"
grep -q '^0 50 0 0$' "$log" || fail "the rewritten exchange file was not printed"
echo "demo: passed (the screenshot, the exchange file with the rectangle's four sides, the picture)"
rm -rf "$dir" "$log"
