#!/usr/bin/env bash
# Builds the example external commands (examples/) against an installed exchange package and
# runs each beside a copy of host.txt as JWC_TEMP.TXT, in a folder of its own; the file it
# leaves must equal <example>.expected byte for byte.
# Usage: run.sh <install prefix of the library> <work folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cmake -S "$here/../../examples" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null &&
  cmake --build "$work/build" -j "${JOBS:-2}" || exit 1

failed=0
# same NAME EXPECTED ACTUAL: compares two files, shows the difference when they differ.
same() {
  if cmp -s "$2" "$3"; then
    echo "$1: ok"
  else
    echo "$1: FAILED, the exchange file differs from $(basename "$2"):"
    diff <(od -c "$2") <(od -c "$3") | head -20
    failed=1
  fi
}

# frame, as the host starts it: the executable in the folder of the exchange file, no
# argument, started from another working folder.
dir=$work/frame
mkdir -p "$dir"
cp "$work/build/frame" "$dir/"
cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
(cd / && "$dir/frame") && same frame "$here/frame.expected" "$dir/JWC_TEMP.TXT" || failed=1

# frame with nothing handed over (the header records only): the file stays as it was.
dir=$work/frame-empty
mkdir -p "$dir"
head -n 9 "$here/host.txt" >"$dir/JWC_TEMP.TXT"
cp "$dir/JWC_TEMP.TXT" "$dir/before.txt"
"$work/build/frame" "$dir" && same "frame, nothing handed over" "$dir/before.txt" "$dir/JWC_TEMP.TXT" || failed=1

# gather, with the folder as its argument.
dir=$work/gather
mkdir -p "$dir"
cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
"$work/build/gather" "$dir" && same gather "$here/gather.expected" "$dir/JWC_TEMP.TXT" || failed=1

exit "$failed"
