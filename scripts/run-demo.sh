#!/usr/bin/env bash
# Runs rectangle.exe under Wine the way a host program starts it: the program sits in a folder
# beside the host's exchange file JWC_TEMP.TXT (demo/JWC_TEMP.TXT, a small drawing's settings
# and entities with Japanese text in code page 932), and rewrites that file when you press OK.
#
# With a display ($DISPLAY set) the dialog opens there for you to use. Without one it opens in
# a virtual display (Xvfb): the script saves a screenshot, types demo sizes and presses Enter
# itself. Either way it then prints the exchange file as the tool left it.
#
# Installs what is missing and builds the program first. Everything it makes is in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target rectangle e2e_winprobe

. tests/e2e/lib.sh
build=$root/build/windows
PROBE_EXE=$build/tests/e2e/e2e_winprobe.exe
demo=$root/build/demo
app=$demo/app
mkdir -p "$app"
cp "$build/tool/rectangle.exe" "$app/"
cp demo/JWC_TEMP.TXT "$app/JWC_TEMP.TXT"

# A Wine prefix of the demo's own (made once, about 700 MB), so that ~/.wine stays untouched.
if [ ! -f "$demo/wineprefix/system.reg" ]; then
  echo "Creating the Wine prefix $demo/wineprefix (once, about 15 s)"
  make_prefix "$demo/wineprefix" "$root/tests/e2e/wine-display.reg"
fi
wine_env "$demo/wineprefix"

XVFB_PID=
EXE_PID=
cleanup() {
  kill_exe
  stop_wineserver
  stop_display
}
trap cleanup EXIT

# virtual_desktop add|delete: a Wine virtual desktop draws the title bar and the close box in
# a display without a window manager; on a real desktop its window manager does. Wine reads
# the setting when its first process starts, so the server is stopped after the change.
virtual_desktop() {
  wine reg "$1" 'HKCU\Software\Wine\Explorer' /v Desktop $([ "$1" = add ] && echo /d Default) /f \
    </dev/null >/dev/null 2>&1 || true
  stop_wineserver
}

if [ -n "${DISPLAY:-}" ]; then
  virtual_desktop delete
  echo "The dialog opens on $DISPLAY: enter a width and a height, pick a placement, press OK."
  (cd "$app" && wine rectangle.exe </dev/null >"$demo/wine.log" 2>&1) || true
else
  echo "No display: running the dialog in Xvfb and working it from this script."
  start_display "$demo"
  virtual_desktop add
  start_wineserver
  rm -f "$app/rectangle.dat"   # start as a first run: empty fields, placement bottom-left
  start_exe "$app" "$demo/wine.log"
  probe main "$demo/shown" || { cat "$demo/shown" >&2; exit 1; }
  read -r l t r b _ < <(field "$demo/shown" window)
  screenshot "$demo/dialog.png" "$l" "$t" "$r" "$b"
  echo "Screenshot of the dialog: $demo/dialog.png"
  echo "Typing width 100, height 50 and pressing Enter."
  xdotool type 100
  xdotool key Tab
  xdotool type 50
  xdotool key Return
  wait_exit 30 || { echo "rectangle.exe did not end within 30 s" >&2; exit 1; }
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
