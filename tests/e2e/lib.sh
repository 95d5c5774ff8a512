# Shared pieces for driving rectangle.exe under Wine in a display, sourced by the end-to-end
# driver and by scripts/run-demo.sh. Rules that keep this reliable:
# - Wine's output goes to files with </dev/null, never into a pipe: the wineserver it starts
#   would keep the pipe open and whoever reads it would wait for ever.
# - One Wine prefix per display, a persistent wineserver per prefix (-p at the start, -k at
#   the end), and every wait has a limit.
# - No key is sent before winprobe has seen the window's message loop running: input that
#   arrives earlier is lost, not queued.

TITLE='Tolvi - 矩形を作図'

# wine_env PREFIX: the environment every Wine call of a slot runs with. LC_ALL (not LANG) so
# that an outer LC_ALL cannot take away the Japanese code page 932.
wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=-all LC_ALL=ja_JP.UTF-8
  unset WINEARCH WINESERVER WINELOADER
}

# make_prefix DIR REGFILE: a new prefix with the settings of REGFILE, and no Wine process left.
make_prefix() {
  local dir=$1 reg=$2 log=$1.log
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  (
    wine_env "$dir"
    # No display: nothing can pop up. mscoree/mshtml off: no offer to install .NET or a browser.
    unset DISPLAY
    export WINEDLLOVERRIDES='mscoree=;mshtml='
    wineboot -u </dev/null >"$log" 2>&1 &&
      (cd "$(dirname "$reg")" && wine regedit /S "$(basename "$reg")" </dev/null >>"$log" 2>&1) &&
      wineserver -w </dev/null >>"$log" 2>&1
  ) || { cat "$log" >&2; return 1; }
  [ -f "$dir/user.reg" ] && grep -q 'IPAGothic' "$dir/user.reg" || {
    echo "make_prefix: the registry settings did not reach $dir" >&2
    return 1
  }
}

# start_display DIR: an Xvfb of its own on a free display number; sets DISPLAY and XVFB_PID.
start_display() {
  local dir=$1
  rm -f "$dir/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$dir/display" </dev/null \
    >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 200); do
    [ -s "$dir/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# start_wineserver: a persistent wineserver for the current prefix, and Wine's services
# already running, so that each program start is short.
start_wineserver() {
  wineserver -p </dev/null >/dev/null 2>&1 &&
    wine wineboot </dev/null >/dev/null 2>&1
}

# stop_wineserver: ends every Wine process of the current prefix and the server itself.
stop_wineserver() {
  [ -d "${WINEPREFIX:-/nonexistent}" ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1
  # -k returns at once; wait (with a limit) until the server has gone.
  timeout 20 wineserver -w </dev/null >/dev/null 2>&1
  return 0
}

# start_exe DIR LOG: starts DIR/rectangle.exe from DIR; sets EXE_PID.
start_exe() {
  (cd "$1" && exec wine rectangle.exe </dev/null >"$2" 2>&1) &
  EXE_PID=$!
}

# wait_exit SECONDS: waits for rectangle.exe to end; EXE_RC gets its exit code. Returns 1
# when it is still running after SECONDS.
wait_exit() {
  local i
  for i in $(seq $(($1 * 20))); do
    kill -0 "$EXE_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$EXE_PID" 2>/dev/null; then
    return 1
  fi
  wait "$EXE_PID"
  EXE_RC=$?
  EXE_PID=
  return 0
}

# kill_exe: ends a rectangle.exe that is still running (after a failed step).
kill_exe() {
  [ -n "${EXE_PID:-}" ] || return 0
  kill -9 "$EXE_PID" 2>/dev/null
  wait "$EXE_PID" 2>/dev/null
  EXE_PID=
}

# probe main|box OUT: waits until the dialog (or a message box) takes input and writes what
# it shows into OUT (see winprobe.cpp for the lines). Needs PROBE_EXE.
# The probe says something whenever it runs: what it found, or that it found nothing in time.
# Once in a long while Wine ends it at its start, before it says anything; that is no answer
# about the dialog, so the probe is then started once more (its exit status is kept in OUT.err).
probe() {
  local attempt rc
  for attempt in 1 2; do
    wine "$PROBE_EXE" "$1" "$TITLE" 20000 </dev/null >"$2" 2>"$2.err"
    rc=$?
    [ "$rc" -ne 0 ] && [ ! -s "$2" ] || return "$rc"
    echo "probe attempt $attempt ended with status $rc before it said anything" >>"$2.attempts"
  done
  cat "$2.attempts" >>"$2.err"
  return "$rc"
}

# field OUT WORD...: the value words of the first line of OUT that starts with WORD...
field() {
  local out=$1
  shift
  awk -v key="$*" 'index($0, key " ") == 1 { print substr($0, length(key) + 2); exit }' "$out"
}

# screenshot FILE [LEFT TOP RIGHT BOTTOM]: the screen, or the given rectangle of it.
screenshot() {
  local file=$1
  shift
  if [ $# -eq 4 ]; then
    import -window root -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage "$file" \
      </dev/null >/dev/null 2>&1
  else
    import -window root "$file" </dev/null >/dev/null 2>&1
  fi
}
