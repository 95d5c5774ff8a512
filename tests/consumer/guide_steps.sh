#!/usr/bin/env bash
# Runs shell blocks of the library guide (docs/library-guide.md) exactly as they stand, as a
# reader would: each block that the guide marks with the line
#   <!-- run by the tests: NAME -->
# right before it, in the guide's order, from the repository's folder, stopping at the first
# command that fails. HOME is an empty folder of its own, so the prefixes the guide names
# ("$HOME/exchange", ...) start empty; build folders under build/ are reused, as the presets'.
# Usage: guide_steps.sh <work folder> NAME...
# Every NAME must mark a block (a block whose mark went missing is a failure, not a skip), and
# every marked block must be named: nothing in the guide is left out unseen.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
guide=$root/docs/library-guide.md
work=$1
shift

# NAME<TAB>block lines joined by \x1f: one line per marked block.
blocks=$(awk '
  /^<!-- run by the tests: [a-z-]+ -->$/ { name = $6; want = 1; next }
  want && /^```sh$/ { inside = 1; want = 0; text = ""; next }
  want { want = 0 }
  inside && /^```$/ { inside = 0; printf "%s\t%s\n", name, text; next }
  inside { text = text $0 "\037" }
' "$guide")

marked=$(cut -f1 <<<"$blocks" | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$marked" != "$wanted" ]; then
  echo "the guide marks the blocks [$marked], the test runs [$wanted]"
  exit 1
fi

rm -rf "$work"
mkdir -p "$work/home"
# Caches (the compiler cache among them) stay where they were.
export XDG_CACHE_HOME=${XDG_CACHE_HOME:-$HOME/.cache}
export HOME=$work/home
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)}
cd "$root" || exit 1
while IFS=$'\t' read -r name text; do
  echo "-- the guide's block \"$name\""
  script=$(tr '\037' '\n' <<<"$text")
  bash -euo pipefail -c "$script" >"$work/$name.log" 2>&1 || {
    echo "the guide's block \"$name\" failed:"
    echo "$script"
    tail -30 "$work/$name.log"
    exit 1
  }
done <<<"$blocks"
