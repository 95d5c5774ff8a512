#!/usr/bin/env bash
# Makes the Windows release of rectangle.exe: build/release/rectangle-<version>-windows-x64.zip,
# holding the program (Release build, static, no symbols, version resource from the version in
# CMakeLists.txt) and its read-mes in Japanese and English (UTF-8 with the mark, CR LF).
# Installs what is missing and cross-compiles first (the windows preset, build/windows/).
# The test command tests this zip: it unpacks it and runs the unpacked program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${JOBS:-$(nproc)}" --target rectangle_release

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/windows/CMakeCache.txt)
name=rectangle-$version-windows-x64.zip
mkdir -p build/release
cp build/windows/release/"$name" build/release/"$name"
echo "Release: build/release/$name"
