#!/usr/bin/env bash
# Makes the Windows release: build/release/rectangle-<version>-windows-x86.zip, holding the
# files that cmake/release.cmake lists (the 32-bit programs as a Release build, static, without
# symbols, its version resource from the version in CMakeLists.txt; the readme files in
# Japanese and English, UTF-8 with the mark and CR LF; the licence).
# Installs what is missing and cross-compiles first (the windows32 preset, build/windows32/).
# The test command tests this zip: it checks its programs' bitness and imports, unpacks it
# and runs the unpacked program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows32 >/dev/null
cmake --build --preset windows32 -j "${JOBS:-$(nproc)}" --target rectangle_release

# The build names its zip.
zip=$(cat build/windows32/release/zip-path.txt)
mkdir -p build/release
cp "$zip" build/release/
echo "Release: build/release/$(basename "$zip")"
