#!/usr/bin/env bash
# End-to-end tests of rectangle.exe: each case copies the program into a folder of its own
# beside a prepared exchange file and settings file, starts it under Wine in an Xvfb display,
# works the dialog with xdotool as a person would (typing ASCII only, Tab, arrow keys, Enter,
# Escape, Alt keys, mouse clicks) and compares both files byte for byte with what the tool
# must write.
#
#   run.sh GROUP RECTANGLE_EXE WINPROBE_EXE TEMPLATE_PREFIX ARTIFACT_DIR
#
# The group "run" tries exchange-inspect run (INSPECT_EXE in the environment) on the program.
# The group "release" takes the release zip in place of RECTANGLE_EXE, unpacks it and tests
# the unpacked program; it also needs RELEASE_VERSION (x.y.z), RELEASE_FILES (the names the
# zip must hold), FILEVERSION_EXE and OBJDUMP in the environment.
#
# One run is one slot: its own copy of the template prefix, its own Xvfb, its own wineserver.
# The cases of GROUP run one after another in it. A failed case leaves its folder (logs, probe
# output, a screenshot, the files) in ARTIFACT_DIR/GROUP/.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

group=$1
RECTANGLE_EXE=$2
PROBE_EXE=$3
template=$4
artifacts=$5/$group
fixtures=$here/fixtures

for f in "$RECTANGLE_EXE" "$PROBE_EXE" "$template/system.reg"; do
  [ -f "$f" ] || { echo "missing: $f" >&2; exit 1; }
done

SLOT=$(mktemp -d "${TMPDIR:-/tmp}/rectangle-e2e.XXXXXX")
cleanup() {
  kill_exe
  stop_wineserver
  stop_display
  rm -rf "$SLOT"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

rm -rf "$artifacts"
cp -a "$template" "$SLOT/prefix" || exit 1
wine_env "$SLOT/prefix"
start_display "$SLOT" || exit 1
start_wineserver || { echo "wineserver did not start" >&2; exit 1; }

# ---------------------------------------------------------------------------------------------
# Steps. Each returns non-zero after saying what went wrong.

fail() {
  echo "FAIL [$CASE_NAME]: $*" >&2
  return 1
}

# put_host ansi|utf8|none FIXTURE: the host's exchange file, as the host would write it (CR LF;
# code page 932 without a mark, or UTF-8 with the mark). A copy stays for the unchanged check.
put_host() {
  case $1 in
    ansi) sed 's/$/\r/' "$fixtures/$2" | iconv -f UTF-8 -t CP932 >"$APP/JWC_TEMP.TXT" ;;
    utf8) { printf '\357\273\277'; sed 's/$/\r/' "$fixtures/$2"; } >"$APP/JWC_TEMP.TXT" ;;
    none) rm -f "$APP/JWC_TEMP.TXT" ;;
  esac
  [ "$1" = none ] || cp "$APP/JWC_TEMP.TXT" "$CASE/host-before.txt"
}

# put_dat utf8|ansi|utf16 LINE...: the settings file, each line ended by CR LF.
put_dat() {
  local enc=$1
  shift
  case $enc in
    utf8) { printf '\357\273\277'; printf '%s\r\n' "$@"; } >"$APP/rectangle.dat" ;;
    ansi) printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$APP/rectangle.dat" ;;
    utf16) { printf '\377\376'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; } \
      >"$APP/rectangle.dat" ;;
  esac
}

# launch: starts the program and waits until its dialog takes input; the probe's view of the
# dialog is then in $CASE/shown.
launch() {
  start_exe "$APP" "$CASE/wine.log"
  probe main "$CASE/shown" || fail "the dialog did not appear: $(cat "$CASE/shown")"
}

# look NAME: the probe's view of the dialog now, in $CASE/NAME.
look() {
  probe main "$CASE/$1" || fail "the dialog does not take input: $(cat "$CASE/$1")"
}

# controls VIEW: the probe's child lines as tab-separated fields: kind, checked, left, top,
# right, bottom, text (which may hold blanks).
controls() {
  sed -n 's/^child \([^ ]*\) \([^ ]*\) \([^ ]*\) \([^ ]*\) \([^ ]*\) \([^ ]*\) [^ ]* [^ ]* /\1\t\2\t\3\t\4\t\5\t\6\t/p' "$1"
}

# extents VIEW: the probe's child lines as tab-separated fields: kind, width, height, the
# text's width and height in the control's font, text.
extents() {
  awk '$1 == "child" { text = $0; for (i = 0; i < 9; i++) sub(/^[^ ]* /, "", text)
                       printf "%s\t%d\t%d\t%s\t%s\t%s\n", $2, $6 - $4, $7 - $5, $8, $9, text }' "$1"
}

# checked_radio VIEW: the caption of the checked placement button.
checked_radio() {
  controls "$1" | awk -F'\t' '$1 == "radio" && $2 == 1 { print $7 }'
}

# centre_of VIEW KIND TEXT: the screen point in the middle of the control.
centre_of() {
  controls "$1" | awk -F'\t' -v kind="$2" -v text="$3" '
    $1 == kind && $7 == text { print int(($3 + $5) / 2), int(($4 + $6) / 2); exit }'
}

# nth_edit VIEW N: the middle of the N-th edit field from the top (1 = width, 2 = height).
nth_edit() {
  controls "$1" | awk -F'\t' '$1 == "edit" { print $4, int(($3 + $5) / 2), int(($4 + $6) / 2) }' |
    sort -n | sed -n "$2p" | cut -d' ' -f2-
}

click() {
  [ $# -eq 2 ] || fail "no such control to click" || return
  xdotool mousemove "$1" "$2" click 1
}

# pick VIEW CAPTION: with the focus on the placement group, presses Down (or Up) as often as
# it takes to go from the button checked in VIEW to the one with CAPTION, in the order in which
# the dialog's arrow keys move (the order of its controls), then checks that it is selected.
pick() {
  local order now want
  order=$(controls "$1" | awk -F'\t' '$1 == "radio" { print $7 }')
  now=$(grep -nxF -- "$(checked_radio "$1")" <<<"$order" | cut -d: -f1)
  want=$(grep -nxF -- "$2" <<<"$order" | cut -d: -f1)
  [ -n "$now" ] && [ -n "$want" ] || fail "no checked button, or no button \"$2\"" || return
  local key=Down steps=$((want - now))
  if [ "$steps" -lt 0 ]; then key=Up steps=$((-steps)); fi
  local i
  for i in $(seq "$steps"); do xdotool key "$key"; done
  look picked || return
  [ "$(checked_radio "$CASE/picked")" = "$2" ] ||
    fail "$steps x $key checked \"$(checked_radio "$CASE/picked")\", not \"$2\""
}

# replace_text VIEW N TEXT: clicks into the N-th edit field of the dialog seen in VIEW, empties
# it and types TEXT.
replace_text() {
  click $(nth_edit "$1" "$2") || return
  xdotool key End shift+Home BackSpace
  [ -z "$3" ] || xdotool type -- "$3"
}

expect_exit() {
  wait_exit 15 || fail "the program is still running" || return
  [ "$EXE_RC" = 0 ] || fail "exit code $EXE_RC"
}

# expect_file FILE EXPECTED-FILE
expect_file() {
  cmp -s "$1" "$2" && return 0
  {
    echo "--- expected $(basename "$1"):"
    od -An -c "$2"
    echo "--- got:"
    if [ -f "$1" ]; then od -An -c "$1"; else echo "(no file)"; fi
  } >&2
  fail "$(basename "$1") differs"
}

# expect_exchange bom|ansi RECORD...: the exchange file holds exactly these records.
expect_exchange() {
  { [ "$1" = ansi ] || printf '\357\273\277'; shift; printf '%s\r\n' "$@"; } >"$CASE/want.txt"
  expect_file "$APP/JWC_TEMP.TXT" "$CASE/want.txt"
}

expect_host_unchanged() {
  expect_file "$APP/JWC_TEMP.TXT" "$CASE/host-before.txt"
}

# expect_dat LEFT TOP WIDTH-TEXT HEIGHT-TEXT PLACEMENT: the settings file, UTF-8 with its mark.
expect_dat() {
  { printf '\357\273\277'; printf '%s\r\n' "$@"; } >"$CASE/want.dat"
  expect_file "$APP/rectangle.dat" "$CASE/want.dat"
}

# sides LEFT BOTTOM RIGHT TOP: the four bare line records, counter-clockwise from the
# bottom-left corner.
sides() {
  printf '%s\n' "$1 $2 $3 $2" "$3 $2 $3 $4" "$3 $4 $1 $4" "$1 $4 $1 $2"
}

# The attribute records for fixtures/host.txt: its first "lg", "ly", "lc", "lt" and "lw".
HOST_ATTRS=(lg3 lyA lc5 lt2 lw1)

# ---------------------------------------------------------------------------------------------
# Cases.

# Code page 932 host file, typed sizes, the centre placement picked with the keyboard.
case_ansi_host() {
  put_host ansi host.txt
  launch || return
  xdotool type 10.5
  xdotool key Tab
  xdotool type 3
  xdotool key Tab
  pick "$CASE/shown" 中中 || return
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides -5.25 -1.5 5.25 1.5)
  expect_exchange ansi "${HOST_ATTRS[@]}" "${lines[@]}" || return
  expect_dat 50 50 10.5 3 4
}

# UTF-8 host file (its first line is an attribute record, so a mark read as text would lose
# it), no "lw" record, so no width record; placement 12 in the settings selects the last.
case_utf8_host() {
  put_host utf8 host-utf8.txt
  put_dat utf8 300 200 20 10 12
  launch || return
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides -20 0 0 10)
  expect_exchange bom lgF lyC lc9 lt6 "${lines[@]}" || return
  expect_dat 300 200 20 10 8
}

# No exchange file: OK creates one with the default attributes; first run, so the settings
# file is the 23 bytes of the defaults with these sizes.
case_no_host() {
  put_host none
  launch || return
  xdotool type 100
  xdotool key Tab
  xdotool type 50
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides 0 0 100 50)
  expect_exchange ansi lg0 ly0 lc1 lt1 "${lines[@]}" || return
  expect_dat 50 50 100 50 2
}

# Restored sizes and no placement selected (-5 clamps to -1): Enter alone places the
# rectangle as for the bottom-left corner, and -1 is saved.
case_restored() {
  put_host ansi host.txt
  put_dat utf8 120 80 12.5 4 -5
  launch || return
  [ -z "$(checked_radio "$CASE/shown")" ] || fail "a placement is selected" || return
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides 0 0 12.5 4)
  expect_exchange ansi "${HOST_ATTRS[@]}" "${lines[@]}" || return
  expect_dat 120 80 12.5 4 -1
}

# The nine placements, each picked with the arrow keys from the default "左下".
placement_case() {
  put_host ansi host.txt
  launch || return
  xdotool type 20
  xdotool key Tab
  xdotool type 10
  xdotool key Tab
  pick "$CASE/shown" "$1" || return
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides "$3" "$4" "$5" "$6")
  expect_exchange ansi "${HOST_ATTRS[@]}" "${lines[@]}" || return
  expect_dat 50 50 20 10 "$2"
}

# Every way of closing without OK leaves the exchange file as the host wrote it and saves the
# typed values and the window position. The settings come in each readable encoding.
close_case() {
  local how=$1
  put_host ansi host.txt
  case $how in
    cancel) put_dat utf8 200 150 "" "" 7 ;;
    escape) put_dat ansi 10 20 "" 高さ 0 ;;
    alt-n) put_dat utf16 640 400 "" 9 5 ;;
    close-box) put_dat utf8 333 222 "" "" 1 ;;
  esac
  launch || return
  xdotool type 7
  case $how in
    cancel)
      xdotool key Tab
      xdotool type 8.5
      look before || return
      click $(centre_of "$CASE/before" button 'キャンセル (&N)') || return
      ;;
    escape) xdotool key Escape ;;
    alt-n) xdotool key alt+n ;;
    close-box)
      look before || return
      # The close box is the rightmost caption button: 12 pixels in from the window's right
      # edge, 11 down from its top.
      read -r l t r b _ < <(field "$CASE/before" window)
      xdotool mousemove $((r - 12)) $((t + 11)) click 1
      ;;
    alt-f4) xdotool key alt+F4 ;;
  esac
  expect_exit || return
  expect_host_unchanged || return
  case $how in
    cancel) expect_dat 200 150 7 8.5 7 ;;
    escape) expect_dat 10 20 7 高さ 0 ;;
    alt-n) expect_dat 640 400 7 9 5 ;;
    close-box) expect_dat 333 222 7 "" 1 ;;
    alt-f4) expect_dat 50 50 7 "" 2 ;;
  esac
}

# Rejected values: the message, dismissed with Return, and the dialog stays with nothing
# written; finally valid values are accepted.
case_rejected() {
  put_host ansi host.txt
  launch || return
  local width_msg='横サイズがゼロ以下の数値になっています。再入力して下さい。'
  local height_msg='縦サイズがゼロ以下の数値になっています。再入力して下さい。'
  local overflow_msg='浮動小数点数のオーバーフロー'
  # width | height | message (the overflow box: its text starts so)
  local attempts=(
    'abc|0|width'        # the width is checked first; one press shows one message
    '-3|5|width'
    '|5|width'           # empty
    '1e-11|5|width'      # below the 1e-10 bound
    '1,5|5|width'        # a comma is no decimal separator
    '5|12 |height'       # trailing blank
    '1E400|5|overflow'   # beyond the double range
  )
  local a w h kind n=0 view=$CASE/shown
  for a in "${attempts[@]}"; do
    IFS='|' read -r w h kind <<<"$a"
    n=$((n + 1))
    replace_text "$view" 1 "$w" || return
    replace_text "$view" 2 "$h" || return
    xdotool key Return
    probe box "$CASE/box$n" || fail "no message for '$w' x '$h'" || return
    local text
    text=$(controls "$CASE/box$n" | awk -F'\t' '$1 == "static" && $7 != "" { print $7 }')
    case $kind in
      width) [ "$text" = "$width_msg" ] ;;
      height) [ "$text" = "$height_msg" ] ;;
      overflow) [ "${text#"$overflow_msg"}" != "$text" ] ;;
    esac || fail "'$w' x '$h': the message reads \"$text\", not the $kind message" || return
    xdotool key Return
    view=$CASE/after$n
    look "after$n" || return
    kill -0 "$EXE_PID" 2>/dev/null || fail "the program ended after '$w' x '$h'" || return
    expect_host_unchanged || return
  done
  # A blank before the number is accepted; the settings keep the text as typed.
  replace_text "$view" 1 ' 12' || return
  replace_text "$view" 2 4 || return
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides 0 0 12 4)
  expect_exchange ansi "${HOST_ATTRS[@]}" "${lines[@]}" || return
  expect_dat 50 50 ' 12' 4 2
}

# The exchange file held open without sharing by another program (an editor, a virus scanner):
# OK cannot write the rectangle, so the error box says so; dismissed with Return, the program
# ends normally. The held file can be neither replaced nor deleted: it stays as it was, nothing
# is left beside it, and the settings are saved.
case_save_fails() {
  put_host ansi host.txt
  (cd "$APP" && exec wine "$PROBE_EXE" hold JWC_TEMP.TXT 60000 </dev/null >"$CASE/hold" 2>&1) &
  local holder=$! i
  for i in $(seq 300); do
    grep -q held "$CASE/hold" 2>/dev/null && break
    sleep 0.05
  done
  save_fails_steps
  local rc=$?
  touch "$APP/JWC_TEMP.TXT.release"
  wait "$holder"
  [ "$rc" = 0 ] || return "$rc"
  expect_host_unchanged || return
  local left
  left=$(ls -A "$APP" | tr '\n' ' ')
  [ "$left" = "JWC_TEMP.TXT JWC_TEMP.TXT.release rectangle.dat rectangle.exe " ] ||
    fail "the folder holds: $left" || return
  expect_dat 50 50 100 50 2
}

save_fails_steps() {
  grep -q held "$CASE/hold" || fail "the file could not be held: $(cat "$CASE/hold")" || return
  launch || return
  xdotool type 100
  xdotool key Tab
  xdotool type 50
  xdotool key Return
  probe box "$CASE/box" || fail "no error box after OK" || return
  local text
  text=$(controls "$CASE/box" | awk -F'\t' '$1 == "static" && $7 != "" { print $7 }')
  [ "$text" = '矩形を JWC_TEMP.TXT に書き込めませんでした。' ] ||
    fail "the box reads \"$text\"" || return
  xdotool key Return
  expect_exit
}

# What the person sees: position from the settings file, client size, captions, the 3 x 3
# grid of placements, the focus in the width field. Takes the picture for the README, then
# accepts with Alt+Y.
case_look() {
  put_host ansi host.txt
  put_dat utf8 130 90 100 50 2
  launch || return
  local v=$CASE/shown
  read -r l t r b cw ch title < <(field "$v" window)
  [ "$l $t" = "130 90" ] || fail "window at $l,$t, not 130,90" || return
  [ "$cw x $ch" = "249 x 182" ] || fail "client area $cw x $ch, not 249 x 182" || return
  [ "$title" = "$TITLE" ] || fail "title \"$title\"" || return
  local want
  for want in 'edit|100' 'edit|50' 'button|ＯＫ (&Y)' 'button|キャンセル (&N)' \
    '*|横サイズ：' '*|縦サイズ：' '*|mm' '*|配置モード'; do
    controls "$v" | awk -F'\t' -v kind="${want%%|*}" -v text="${want#*|}" '
      (kind == "*" || $1 == kind) && $7 == text { found = 1 }
      END { exit !found }' || fail "no control \"${want#*|}\" (${want%%|*})" || return
  done
  [ "$(controls "$v" | grep -c $'\tmm$')" = 2 ] || fail "not two \"mm\" labels" || return
  # Placement index i sits in column i / 3 and row i % 3, each column and row aligned.
  controls "$v" | awk -F'\t' '
    BEGIN { split("左上 左中 左下 中上 中中 中下 右上 右中 右下", cap, " ")
            for (i = 1; i <= 9; i++) idx[cap[i]] = i - 1 }
    $1 == "radio" && ($7 in idx) { x[idx[$7]] = $3; y[idx[$7]] = $4; n++ }
    END {
      if (n != 9) { print "found " n " of the nine placement buttons"; exit 1 }
      for (i = 0; i < 9; i++) {
        c = int(i / 3); r = i % 3
        if (x[i] != x[3 * c] || y[i] != y[r]) { print "button " i " is out of its column or row"; exit 1 }
        if (c > 0 && x[i] <= x[i - 3]) { print "columns are not left to right"; exit 1 }
        if (r > 0 && y[i] <= y[i - 1]) { print "rows are not top to bottom"; exit 1 }
      }
    }' >"$CASE/grid" || fail "$(cat "$CASE/grid")" || return
  [ "$(checked_radio "$v")" = 左下 ] || fail "placement \"$(checked_radio "$v")\" checked" || return
  local focus width_field
  focus=$(field "$v" focus)
  width_field=$(controls "$v" | awk -F'\t' '$1 == "edit" { print $4, "edit", $3, $4, $5, $6 }' |
    sort -n | head -n1 | cut -d' ' -f2-)
  [ "$focus" = "$width_field" ] || fail "focus on \"$focus\", not the width field" || return
  mkdir -p "$artifacts"
  screenshot "$artifacts/dialog.png" "$l" "$t" "$r" "$b"
  xdotool key alt+y
  expect_exit || return
  mapfile -t lines < <(sides 0 0 100 50)
  expect_exchange ansi "${HOST_ATTRS[@]}" "${lines[@]}" || return
  expect_dat 130 90 100 50 2
}

# A saved position outside the screen: the dialog opens inside it instead, and that position
# is saved. Far off to the right and above: moved into the screen as a whole. Left of the
# screen, as on a second monitor that is gone: moved right, its height on the screen kept.
case_offscreen() {
  local saved want
  for saved in '30000 -20000' '-1500 300'; do
    put_host ansi host.txt
    put_dat utf8 ${saved% *} ${saved#* } 100 50 2
    launch || return
    read -r l t r b _ < <(field "$CASE/shown" window)
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1024 ] && [ "$b" -le 768 ] ||
      fail "saved at $saved, the window lies at $l $t $r $b, not inside the 1024 x 768 screen" ||
      return
    case $saved in
      '30000 -20000') want="$((1024 - (r - l))) 0" ;;
      '-1500 300') want='0 300' ;;
    esac
    [ "$l $t" = "$want" ] || fail "saved at $saved, the window opened at $l $t, not $want" || return
    xdotool key Escape
    expect_exit || return
    expect_host_unchanged || return
    expect_dat $l $t 100 50 2 || return
  done
}

# set_dpi DPI: the screen's resolution for the programs started from now on, as the display
# settings would set it (the scale 100 %, 125 %, 150 %, 200 % is DPI / 96).
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >"$CASE/reg.log" 2>&1 || fail "cannot set $1 DPI: $(cat "$CASE/reg.log")"
}

# The dialog at DPI: the same dialog as at 96 DPI, every size times DPI / 96 (to within two
# pixels), each caption whole in its control as measured in the control's own font, the whole
# title in the title bar; and a typed case writes the same bytes as at any other DPI. The run
# at 96 DPI comes first and is the measure of the others.
dpi_case() {
  local dpi=$1 base=$SLOT/dpi-96
  set_dpi "$dpi" || return
  put_host ansi host.txt
  put_dat utf8 50 50 100 50 2
  launch || return
  local v=$CASE/shown
  [ "$(field "$v" dpi)" = "$dpi" ] || fail "the screen has $(field "$v" dpi) DPI, not $dpi" ||
    return
  [ "$dpi" = 96 ] && cp "$v" "$base"
  [ -f "$base" ] || fail "no view at 96 DPI to compare with" || return
  # The client area and every control, in creation order; the window's frame is the system's.
  { field "$base" window | awk '{ print "client", $5, $6 }'; extents "$base" | cut -f1-3; } >"$CASE/base"
  { field "$v" window | awk '{ print "client", $5, $6 }'; extents "$v" | cut -f1-3; } >"$CASE/now"
  paste "$CASE/base" "$CASE/now" | awk -v dpi="$dpi" '
    function off(got, base) { d = got - base * dpi / 96; return d < 0 ? -d : d }
    { if (NF != 6 || off($5, $2) > 2 || off($6, $3) > 2) {
        print "control " NR - 1 " (" $1 "): " $5 " x " $6 " at " dpi " DPI, " $2 " x " $3 " at 96"
        bad = 1 } }
    END { exit bad }' >"$CASE/sizes" || fail "$(cat "$CASE/sizes")" || return
  # A radio button's circle is no wider than the button is high.
  extents "$v" | awk -F'\t' '
    $6 != "" && ($4 + ($1 == "radio" ? $3 : 0) > $2 || $5 > $3) {
      print "\"" $6 "\" (" $4 " x " $5 ") does not fit its " $1 " of " $2 " x " $3; bad = 1 }
    END { exit bad }' >"$CASE/fit" || fail "$(cat "$CASE/fit")" || return
  read -r title_width room < <(field "$v" caption)
  [ "$title_width" -le "$room" ] ||
    fail "the title is $title_width pixels wide; its bar has room for $room" || return
  if [ "$dpi" = 144 ]; then
    mkdir -p "$artifacts"
    read -r l t r b _ < <(field "$v" window)
    screenshot "$artifacts/dialog-144dpi.png" "$l" "$t" "$r" "$b"
  fi
  # The restored texts are selected: typing replaces them.
  xdotool type 10.5
  xdotool key Tab
  xdotool type 3
  xdotool key Tab
  pick "$v" 中中 || return
  xdotool key Return
  expect_exit || return
  mapfile -t lines < <(sides -5.25 -1.5 5.25 1.5)
  expect_exchange ansi "${HOST_ATTRS[@]}" "${lines[@]}" || return
  expect_dat 50 50 10.5 3 4
}

# The release zip: exactly the files of the build's list (RELEASE_FILES), the licence among
# them; the readme files and the format reference in UTF-8 with the mark, CR LF throughout, the
# readme files naming the version and the licence; the program one static executable whose
# version resource carries the project's version.
case_package() {
  local names expected
  names=$(unzip -Z1 "$RELEASE_ZIP" | sort | tr '\n' ' ')
  expected=$(printf '%s\n' $RELEASE_FILES | sort | tr '\n' ' ')
  [ "$names" = "$expected" ] && [ -s "$UNPACKED/LICENSE" ] ||
    fail "the zip holds: $names; expected: $expected" || return
  local readme
  for readme in README-ja.txt README-en.txt format.md; do
    local f=$UNPACKED/$readme
    [ "$(head -c3 "$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$readme has no UTF-8 mark" ||
      return
    iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1 || fail "$readme is not UTF-8" || return
    [ "$(tr -cd '\n' <"$f" | wc -c)" = "$(grep -c $'\r$' "$f")" ] && [ "$(tail -c1 "$f")" = '' ] ||
      fail "$readme has line ends other than CR LF" || return
    [ "$readme" = format.md ] && continue
    grep -q "$RELEASE_VERSION" "$f" || fail "$readme does not name version $RELEASE_VERSION" || return
    grep -q 'MIT' "$f" || fail "$readme does not name the licence" || return
  done
  grep -q '矩形' "$UNPACKED/README-ja.txt" || fail "README-ja.txt is not in Japanese" || return
  [ "$(tr -cd '\n' <"$UNPACKED/LICENSE" | wc -c)" = "$(grep -c $'\r$' "$UNPACKED/LICENSE")" ] ||
    fail "LICENSE has line ends other than CR LF" || return
  # Only system DLLs: no C++ or GCC run time beside the programs.
  local exe
  for exe in "$UNPACKED"/*.exe; do
    "$OBJDUMP" -p "$exe" | awk '/DLL Name:/ { print $3 }' >"$CASE/dlls"
    [ -s "$CASE/dlls" ] && ! grep -qiv -e '^kernel32' -e '^user32' -e '^gdi32' -e '^comctl32' \
      -e '^imm32' -e '^uxtheme' -e '^shell32' -e '^advapi32' -e '^msvcrt' -e '^api-ms-win-' "$CASE/dlls" ||
      fail "$(basename "$exe") needs DLLs beyond the system's: $(tr '\n' ' ' <"$CASE/dlls")" ||
      return
  done
  # The version resource as Windows reads it.
  (cd "$UNPACKED" && wine "$FILEVERSION_EXE" rectangle.exe </dev/null >"$CASE/version" 2>&1) ||
    fail "no version resource: $(cat "$CASE/version")" || return
  local four=$RELEASE_VERSION.0
  [ "$(field "$CASE/version" fixed)" = "$four $four" ] &&
    [ "$(field "$CASE/version" FileVersion)" = "$four" ] &&
    [ "$(field "$CASE/version" ProductVersion)" = "$four" ] &&
    [ "$(field "$CASE/version" OriginalFilename)" = rectangle.exe ] &&
    [ "$(field "$CASE/version" FileDescription)" = "$TITLE" ] ||
    fail "the version resource reads: $(tr '\n' ';' <"$CASE/version"), not version $four" ||
    return
}

# exchange-inspect run, the Windows program, as an author tries a command with it: it runs a
# copy of rectangle.exe beside a copy of the host's file and types into its dialog (keys
# through SendInput, the command in a job object). The author's files stay as they were.
# run_inspect NAME ARG...: runs it from the case's folder; the report in $CASE/NAME.report.
run_inspect() {
  local name=$1
  shift
  # The folder holds the program and a JWC_TEMP.TXT of its own, which must stay as they are.
  (ls -A "$APP" && sha256sum "$CASE/host-before.txt" "$APP"/*) >"$CASE/$name.before"
  (cd "$CASE" && exec wine "$INSPECT_EXE" run "$@" </dev/null >"$name.report" 2>"$name.err")
  INSPECT_RC=$?
  (ls -A "$APP" && sha256sum "$CASE/host-before.txt" "$APP"/*) | cmp -s - "$CASE/$name.before" ||
    fail "the input or the command's folder changed: $(ls -A "$APP" | tr '\n' ' ')"
}

# report_has NAME LINE: the JSON report holds the line (blanks before it ignored).
report_has() {
  grep -q "^ *$2\$" "$CASE/$1.report" || fail "the report has no $2: $(cat "$CASE/$1.report" "$CASE/$1.err")"
}

case_run_keys() {
  put_host ansi host.txt
  mapfile -t lines < <(sides 0 0 40 30)
  printf '%s\r\n' "${HOST_ATTRS[@]}" "${lines[@]}" | iconv -f UTF-8 -t CP932 >"$CASE/want.txt"
  run_inspect keys --json --input host-before.txt --expect want.txt --keys '40{Tab}30{Enter}' \
    app/rectangle.exe || return
  [ "$INSPECT_RC" = 0 ] || fail "exit status $INSPECT_RC: $(cat "$CASE/keys.report" "$CASE/keys.err")" || return
  report_has keys '"expected": true,\?' && report_has keys '"exitCode": 0,' &&
    report_has keys '"line": 4' && report_has keys '"rectangle.dat"'
}

# Japanese typed as it stands (the settings file keeps the width's text as typed, and Escape
# closes the dialog without output).
case_run_japanese() {
  put_host ansi host.txt
  run_inspect japanese --keep kept --input host-before.txt --keys '矩形{Tab}30{Esc}' \
    app/rectangle.exe || return
  [ "$INSPECT_RC" != 2 ] || fail "exit status 2: $(cat "$CASE/japanese.report" "$CASE/japanese.err")" || return
  { printf '\357\273\277'; printf '%s\r\n' 50 50 矩形 30 2; } >"$CASE/want.dat"
  expect_file "$CASE/kept/rectangle.dat" "$CASE/want.dat"
}

# No keys: the dialog waits until the time-out, and then nothing of it may keep running.
case_run_timeout() {
  put_host ansi host.txt
  run_inspect timeout --json --timeout 4 --input host-before.txt app/rectangle.exe || return
  [ "$INSPECT_RC" = 2 ] || fail "exit status $INSPECT_RC, not 2" || return
  report_has timeout '"timedOut": true,' && report_has timeout '"exitCode": null,' || return
  local p left=
  for p in $(pgrep -f 'rectangle\.exe'); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && left="$left $p"
  done
  [ -z "$left" ] || fail "still running:$left"
}

# ---------------------------------------------------------------------------------------------

failures=0
# run_case NAME COMMAND...: runs one case in a fresh folder with its own copy of the program.
# Past the time budget the remaining cases are not started, so that the group ends (and
# cleans up after itself) well before ctest's limit.
run_case() {
  CASE_NAME=$1
  shift
  if [ "$SECONDS" -gt 180 ]; then
    failures=$((failures + 1))
    echo "SKIP $CASE_NAME: the group ran out of time"
    return
  fi
  CASE=$SLOT/cases/$CASE_NAME
  APP=$CASE/app
  mkdir -p "$APP"
  cp "$RECTANGLE_EXE" "$APP/rectangle.exe"
  local start=$SECONDS
  if "$@"; then
    echo "ok   $CASE_NAME ($((SECONDS - start)) s)"
  else
    failures=$((failures + 1))
    echo "FAIL $CASE_NAME ($((SECONDS - start)) s): see $artifacts/$CASE_NAME"
    screenshot "$CASE/screen.png"
    kill_exe
    mkdir -p "$artifacts"
    rm -f "$APP/rectangle.exe"
    cp -a "$CASE" "$artifacts/$CASE_NAME"
  fi
  rm -rf "$CASE"
}

case $group in
  output)
    run_case ansi-host case_ansi_host
    run_case utf8-host case_utf8_host
    run_case no-host case_no_host
    run_case restored case_restored
    ;;
  placements)
    # caption | saved index | left bottom right top for 20 x 10
    run_case top-left placement_case 左上 0 0 -10 20 0
    run_case middle-left placement_case 左中 1 0 -5 20 5
    run_case bottom-left placement_case 左下 2 0 0 20 10
    run_case top-centre placement_case 中上 3 -10 -10 10 0
    run_case centre placement_case 中中 4 -10 -5 10 5
    run_case bottom-centre placement_case 中下 5 -10 0 10 10
    run_case top-right placement_case 右上 6 -20 -10 0 0
    run_case middle-right placement_case 右中 7 -20 -5 0 5
    run_case bottom-right placement_case 右下 8 -20 0 0 10
    ;;
  close)
    for how in cancel escape alt-n close-box alt-f4; do
      run_case "$how" close_case "$how"
    done
    ;;
  rejected)
    run_case rejected case_rejected
    run_case save-fails case_save_fails
    ;;
  look)
    run_case look case_look
    run_case offscreen case_offscreen
    ;;
  dpi)
    for dpi in 96 120 144 192; do
      run_case "dpi-$dpi" dpi_case "$dpi"
    done
    ;;
  run)
    [ -f "${INSPECT_EXE:-}" ] || { echo "INSPECT_EXE names no program" >&2; exit 1; }
    run_case run-keys case_run_keys
    run_case run-japanese case_run_japanese
    run_case run-timeout case_run_timeout
    ;;
  release)
    RELEASE_ZIP=$RECTANGLE_EXE
    UNPACKED=$SLOT/unpacked
    RECTANGLE_EXE=$UNPACKED/rectangle.exe
    mkdir -p "$UNPACKED"
    unzip -q "$RELEASE_ZIP" -d "$UNPACKED" || { echo "FAIL: cannot unpack $RELEASE_ZIP" >&2; exit 1; }
    run_case package case_package
    # The program as unpacked, through a whole run: typing, a placement, OK, both files.
    run_case ansi-host case_ansi_host
    ;;
  *)
    echo "unknown group: $group" >&2
    exit 1
    ;;
esac

[ "$failures" = 0 ]
