#!/usr/bin/env bash
# Runs rectangle.exe under Wine the way a host program starts it, with exchange-inspect run as
# the host: the program is copied into a folder beside a copy of the host's exchange file
# JWC_TEMP.TXT (demo/JWC_TEMP.TXT, a small drawing's settings and entities with Japanese text
# in code page 932), started there, and what it leaves in the file is checked, compared with
# what the host handed over, and drawn.
#
# With a display ($DISPLAY set) the dialog opens there for you to use. Without one it opens in
# a virtual display (Xvfb) of the script's own: the script saves a screenshot of the dialog,
# and run types the width 100, the height 50 and Enter. Either way the script then prints the
# exchange file as the tool left it, and where the picture of the result is.
#
# Installs what is missing and builds both programs first, in build folders of its own (so
# that no test build's settings matter). Everything it makes is in build/demo/, or in the
# folder DEMO_DIR names.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
demo=${DEMO_DIR:-$root/build/demo}
case $demo in /*) ;; *) demo=$root/$demo ;; esac

bash scripts/install-deps.sh
echo "Building exchange-inspect and rectangle.exe in $demo (the first time takes a few minutes)"
mkdir -p "$demo"
jobs=$(nproc)
cmake --preset native -B "$demo/native" -DBUILD_TESTING=OFF >"$demo.configure.log" 2>&1 ||
  { cat "$demo.configure.log" >&2; exit 1; }
cmake --build "$demo/native" -j "$jobs" --target exchange-inspect
cmake --preset windows -B "$demo/windows" -DBUILD_TESTING=OFF >"$demo.configure.log" 2>&1 ||
  { cat "$demo.configure.log" >&2; exit 1; }
cmake --build "$demo/windows" -j "$jobs" --target rectangle
rm -f "$demo.configure.log"
inspect=$demo/native/inspect/exchange-inspect
program=$demo/windows/tool/rectangle.exe

. tests/e2e/lib.sh
app=$demo/app
rm -rf "$app"
# run's Wine prefix (made once, about 700 MB) in the demo's folder, so that ~/.wine and
# ~/.cache stay untouched; LC_ALL gives Wine the Japanese ANSI code page 932.
export XDG_CACHE_HOME=$demo/cache LC_ALL=ja_JP.UTF-8
unset WINEPREFIX
run=("$inspect" run --input demo/JWC_TEMP.TXT --code-page 932 --keep "$app" -o "$demo/result.svg")

XVFB_PID=
cleanup() { stop_display; }
trap cleanup EXIT

status=0
if [ -n "${DISPLAY:-}" ]; then
  echo "The dialog opens on $DISPLAY: enter a width and a height, pick a placement, press OK."
  "${run[@]}" --timeout 3600 "$program" || status=$?
else
  echo "No display: running the dialog in Xvfb; run types width 100, height 50 and Enter."
  start_display "$demo"
  # The screenshot is taken while the dialog waits the first two seconds for its keys.
  shot() {
    local window
    window=$(timeout 120 xdotool search --sync --onlyvisible --name "$TITLE" 2>/dev/null | head -n1) &&
      [ -n "$window" ] || return 1
    sleep 0.7
    import -window "$window" "$demo/dialog.png" </dev/null >/dev/null 2>&1
  }
  rm -f "$demo/dialog.png"
  shot &
  shot_pid=$!
  "${run[@]}" --timeout 120 --keys '{Wait 2000}100{Tab}50{Enter}' "$program" || status=$?
  # A dialog that never showed leaves the search waiting: it has nothing more to wait for.
  kill "$shot_pid" 2>/dev/null || true
  if wait "$shot_pid" && [ -s "$demo/dialog.png" ]; then
    echo "Screenshot of the dialog: $demo/dialog.png"
  else
    echo "No screenshot of the dialog could be taken" >&2
    status=1
  fi
fi

echo
if cmp -s "$app/JWC_TEMP.TXT" demo/JWC_TEMP.TXT; then
  echo "Closed without OK: the exchange file is unchanged."
else
  echo "The exchange file as rectangle.exe wrote it ($app/JWC_TEMP.TXT):"
fi
# Shown in UTF-8 for the terminal: without the UTF-8 mark the file is in code page 932.
if [ "$(head -c3 "$app/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' ')" = efbbbf ]; then
  tail -c +4 "$app/JWC_TEMP.TXT"
else
  iconv -f CP932 -t UTF-8 "$app/JWC_TEMP.TXT"
fi | tr -d '\r'
echo
if [ -s "$demo/result.svg" ] && rsvg-convert -o "$demo/result.png" "$demo/result.svg" 2>/dev/null; then
  echo "The result drawn by exchange-inspect (the input faint, the result over it): $demo/result.png"
fi
exit "$status"
