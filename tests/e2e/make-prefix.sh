#!/usr/bin/env bash
# make-prefix.sh DIR: the Wine prefix that every end-to-end slot copies, made once per test run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
make_prefix "$1" "$here/wine-display.reg"
