#!/usr/bin/env bash
# Builds the example external commands (examples/) against an installed exchange package and
# runs each beside a copy of host.txt as JWC_TEMP.TXT, in a folder of its own; the file it
# leaves must equal <example>.expected byte for byte. Each is also run through the installed
# exchange-inspect's run --expect.
# Usage: run.sh <install prefix of the library> <work folder> [<toolchain file>]
# With a toolchain file (cmake/mingw-w64.cmake, and the prefix of a Windows build) the
# examples are built for Windows, checked to be programs of the windows subsystem that need
# no DLLs beyond the system's, and run under Wine (WINEPREFIX and the rest from the caller),
# started as the host starts them: the exchange file beside the program, from another folder.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
work=$2
toolchain=${3:-}
rm -rf "$work"
mkdir -p "$work"
cmake -S "$here/../../examples" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release} >/dev/null &&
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

# beside NAME DIR: copies the example into DIR and starts it there without an argument, from
# another working folder, as the host does. It must leave nothing there but the exchange file.
beside() {
  local exe=$1${toolchain:+.exe}
  cp "$work/build/$exe" "$2/" || return
  if [ -n "$toolchain" ]; then
    (cd / && wine "$2/$exe" </dev/null >"$work/$1.wine.log" 2>&1) || return
  else
    (cd / && "$2/$exe") || return
  fi
  local left
  left=$(ls -A "$2" | tr '\n' ' ')
  [ "$left" = "JWC_TEMP.TXT $exe " ] || { echo "$1 left beside itself: $left"; return 1; }
}

if [ -n "$toolchain" ]; then
  objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
  for example in frame gather offset mirror; do
    "$objdump" -p "$work/build/$example.exe" >"$work/$example.headers" || exit 1
    grep -q '^Subsystem.*Windows GUI' "$work/$example.headers" ||
      { echo "$example.exe: not a program of the windows subsystem"; failed=1; }
    dlls=$(awk '/DLL Name:/ { print $3 }' "$work/$example.headers")
    if echo "$dlls" | grep -qiv -e '^kernel32' -e '^user32' -e '^advapi32' -e '^msvcrt' -e '^api-ms-win-'; then
      echo "$example.exe needs DLLs beyond the system's:" $dlls
      failed=1
    fi
  done
fi

# frame, as the host starts it.
dir=$work/frame
mkdir -p "$dir"
cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
beside frame "$dir" && same frame "$here/frame.expected" "$dir/JWC_TEMP.TXT" || failed=1

# frame with nothing handed over (the header records only): the file stays as it was.
dir=$work/frame-empty
mkdir -p "$dir"
head -n 9 "$here/host.txt" >"$dir/JWC_TEMP.TXT"
cp "$dir/JWC_TEMP.TXT" "$work/frame-empty.before"
beside frame "$dir" && same "frame, nothing handed over" "$work/frame-empty.before" "$dir/JWC_TEMP.TXT" ||
  failed=1

# gather: natively with the folder as its argument, on Windows as the host starts it.
dir=$work/gather
mkdir -p "$dir"
cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
if [ -n "$toolchain" ]; then
  beside gather "$dir"
else
  "$work/build/gather" "$dir"
fi && same gather "$here/gather.expected" "$dir/JWC_TEMP.TXT" || failed=1

# offset, as the host starts it: the host's entities copied, moved, with their attributes.
dir=$work/offset
mkdir -p "$dir"
cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
beside offset "$dir" && same offset "$here/offset.expected" "$dir/JWC_TEMP.TXT" || failed=1

# mirror, as the host starts it: the host's entities copied, mirrored across the vertical line
# through the middle of their extents; and natively once more with the folder as its argument,
# a name outside every ANSI code page, which the command takes through CommandLineArguments.
dir=$work/mirror
mkdir -p "$dir"
cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
beside mirror "$dir" && same mirror "$here/mirror.expected" "$dir/JWC_TEMP.TXT" || failed=1
if [ -z "$toolchain" ]; then
  dir="$work/한 mirror"
  mkdir -p "$dir"
  cp "$here/host.txt" "$dir/JWC_TEMP.TXT"
  LC_ALL=C "$work/build/mirror" "$dir" &&
    same "mirror, its folder as the argument" "$here/mirror.expected" "$dir/JWC_TEMP.TXT" || failed=1
fi

# Each example once more through the installed exchange-inspect (with a toolchain file, the
# Windows one, started with wine), as an author tries a command: run starts it beside a copy
# of the fixture and compares the result with the expected file; host.txt and the folder the
# example was built in stay as they were.
inspect=$prefix/bin/exchange-inspect${toolchain:+.exe}
for example in frame gather offset mirror; do
  exe=$work/build/$example${toolchain:+.exe}
  before=$(sha256sum "$here/host.txt" "$exe")
  ${toolchain:+wine} "$inspect" run --json --input "$here/host.txt" --expect "$here/$example.expected" \
    "$exe" </dev/null >"$work/$example.run.json" 2>"$work/$example.run.err"
  status=$?
  if [ "$status" = 0 ] && grep -q '"expected": true' "$work/$example.run.json" &&
    [ "$(sha256sum "$here/host.txt" "$exe")" = "$before" ]; then
    echo "$example through exchange-inspect run --expect: ok"
  else
    echo "$example through exchange-inspect run --expect: FAILED, status $status:"
    cat "$work/$example.run.json" "$work/$example.run.err"
    failed=1
  fi
done

exit "$failed"
