#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12. Safe to run again:
# it installs only what is missing and generates the Japanese locale only once.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-tidy libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 fonts-wine
  xvfb xdotool fonts-ipafont-gothic imagemagick x11-utils
  locales time python3 unzip strace
  libcli11-dev nlohmann-json3-dev librsvg2-bin
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The release programs are 32-bit: Wine runs them through its 32-bit loader (wine32), which
# only a machine that runs 32-bit x86 programs can start. Elsewhere (some virtual machines'
# kernels refuse them) it is left out, since Debian's wine command would then start every
# program through it and none would run; the 32-bit programs are then built and checked, not run.
if bash "$(dirname "$0")/runs-32bit.sh"; then
  if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: wine32:i386"
    $SUDO dpkg --add-architecture i386
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null
  fi
else
  echo "This machine does not run 32-bit x86 programs: wine32 is left out, and the 32-bit Windows programs are built and checked, not run."
fi

# Wine needs a generated ja_JP.UTF-8 locale to give programs the Japanese ANSI code page.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
