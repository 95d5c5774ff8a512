#!/usr/bin/env bash
# Makes the Windows release: build/release/rectangle-<version>-windows-x64.zip, holding the
# files that cmake/release.cmake lists (the program as a Release build, static, without
# symbols, its version resource from the version in CMakeLists.txt; the readme files in
# Japanese and English, UTF-8 with the mark and CR LF; the licence).
# Installs what is missing and cross-compiles first (the windows preset, build/windows/).
# The test command tests this zip: it unpacks it and runs the unpacked program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${JOBS:-$(nproc)}" --target rectangle_release

# The build names its zip.
zip=$(cat build/windows/release/zip-path.txt)
mkdir -p build/release
cp "$zip" build/release/
echo "Release: build/release/$(basename "$zip")"
