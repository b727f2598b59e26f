#!/usr/bin/env bash
# End-to-end scenarios of OrvelSettings.exe under Wine: the studio started as a user
# starts it (non-elevated), looked at and worked from outside with the studio driver,
# real mouse and keyboard input (xdotool) and screenshots of the X display (import).
# Each scenario gets its own copy of a clean Wine prefix and its own X display of a
# fixed size, and leaves no process behind.
#   studio_e2e.sh BUILD_DIR template     makes the clean prefix the scenarios copy
#   studio_e2e.sh BUILD_DIR SCENARIO     runs one scenario (names at the bottom)
set -uo pipefail

build=$(cd "$1" && pwd)
scenario=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/tools/e2e_common.sh"
wine_run="$root/scripts/wine-run"
tools="$build/tests/tools"
work="$build/tests/studio/e2e"
template="$work/template-prefix"
frames="$build/frames"
studio_timeout=90

if [ "$scenario" == template ]; then
  e2e_make_template "$template"
  exit
fi

dir="$work/$scenario"
prefix="$dir/prefix"
rm -rf "$dir"
mkdir -p "$dir/app" "$frames"
e2e_copy_prefix "$template" "$prefix" || exit 1
cp "$build/studio/OrvelSettings.exe" "$dir/app/"
trap 'e2e_stop "$prefix"' EXIT
app_exe=$(win_path "$dir/app/OrvelSettings.exe")
data_folder=$(e2e_data_folder "$prefix")
start_display() { e2e_start_display "$dir" "${1}x${2}" || exit 1; }

driver() { timeout 60 "$wine_run" "$prefix" "$tools/studio_driver.exe" "$@" 2>/dev/null | tr -d '\r'; }
driver_code() {
  timeout 60 "$wine_run" "$prefix" "$tools/studio_driver.exe" "$@" >/dev/null 2>&1
  echo $?
}
# Runs the studio non-elevated and prints its exit code.
studio_run() {
  timeout "$studio_timeout" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- "$app_exe" "$@" >/dev/null 2>&1
  echo $?
}
# Starts the first studio in the background; its exit code lands in studio.rc.
studio_start() {
  rm -f "$dir/studio.rc"
  (studio_run >"$dir/studio.rc.tmp" && mv "$dir/studio.rc.tmp" "$dir/studio.rc") &
  expect_eq "studio window shown" "$(driver_code wait-window 60000)" 0
}
studio_exit_code() {
  for _ in $(seq 1 600); do
    [ -f "$dir/studio.rc" ] && { cat "$dir/studio.rc"; return; }
    sleep 0.1
  done
  echo "still running"
}
close_studio() {
  driver close >/dev/null
  expect_eq "exit code after WM_CLOSE" "$(studio_exit_code)" 0
}
write_settings() {
  mkdir -p "$data_folder"
  printf "%b" "$1" >"$data_folder/settings.ini"
}

# Control ids (the studio's tables).
left_edge=200
right_edge=201
left_slider=300
orvel_settings_tab=401
revert=115
apply=116
status_line=157
display_size=153

# A point of a control on the screen, for real mouse input: its centre, or a quarter of
# its width from its left edge.
centre_of() {
  local x y w h
  read -r x y w h < <(driver rect "$1")
  echo "$((x + w / 2)) $((y + h / 2))"
}
left_quarter_of() {
  local x y w h
  read -r x y w h < <(driver rect "$1")
  echo "$((x + w / 4)) $((y + h / 2))"
}
click_at() { xdotool mousemove "$1" "$2" click 1; }
# Real input arrives in its own time: asks the driver until it prints the expected
# value (for up to 10 s), then checks what it printed last.
expect_eventually() {  # what expected driver-arguments...
  local what=$1 want=$2 got=""
  shift 2
  for _ in $(seq 1 50); do
    got=$(driver "$@")
    [ "$got" == "$want" ] && break
    sleep 0.2
  done
  expect_eq "$what" "$got" "$want"
}

# --- scenarios ----------------------------------------------------------------------

# A first start without settings.ini: defaults without a complaint, the page of the
# first tab, the display's size, and the same identity answer every time.
first_start() {
  start_display 1366 768
  studio_start
  expect_eq "status line" "$(driver text $status_line)" "No pending edits."
  expect_eq "Apply enabled" "$(driver enabled $apply)" 1
  expect_eq "display size" "$(driver text $display_size)" "1366 × 768 px"
  expect_eq "title" "$(driver text 150)" "Orvel Studio"
  expect_eq "subtitle" "$(driver text 151)" "WALLPAPER STUDIO  /  0.1.6"
  expect_eq "style combo of the Look page shown" "$(driver visible 101)" 1
  expect_eq "bar edges of the Orvel Settings page hidden" "$(driver visible $left_edge)" 0
  local first second
  first=$(driver identity)
  second=$(driver identity)
  expect_eq "identity asked twice" "$second" "$first"
  [ -n "$first" ] && [ $((first >> 16)) -ne $((0x534B)) ] && echo "ok: identity $first is no default-button reply" ||
    fail "identity '$first' reads as DC_HASDEFID"
  [ -f "$data_folder/settings.ini" ] && fail "the studio wrote settings.ini"

  # The shell cannot open the privacy terms (not installed here) nor the store's
  # protocol: each says what to do instead.
  driver click 403 >/dev/null
  driver click 128 >/dev/null
  expect_eq "privacy terms without the file" "$(driver text $status_line)" \
    "Open Music-Privacy.txt in the Orvel installation folder."
  driver click 137 >/dev/null
  expect_eq "store page without a browser" "$(driver text $status_line)" \
    "Open Microsoft Edge Add-ons and search for Orvel Wallpaper Web Audio."
  close_studio
}

# A second start brings the first, minimized studio back and leaves one window; a
# second start while the first holds the mutex without a window yet leaves at once.
second_start() {
  start_display 1366 768
  studio_start
  expect_eq "minimize" "$(driver_code minimize)" 0
  expect_eq "first studio minimized" "$(driver state | cut -d' ' -f1)" 1
  expect_eq "exit code of a second start" "$(studio_run)" 0
  expect_eq "studio windows" "$(driver count)" 1
  expect_eq "first studio restored and in front (iconic, foreground)" "$(driver state)" "0 1"
  close_studio

  local stop="$dir/stop-holding"
  (timeout 90 "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- "$tools/engine_driver.exe" hold-mutex \
    'Local\OrvelWallpaper.Studio.SingleInstance' "$(win_path "$stop")" 60000 >"$dir/holder.out" 2>&1) &
  for _ in $(seq 1 300); do grep -q held "$dir/holder.out" 2>/dev/null && break; sleep 0.1; done
  grep -q held "$dir/holder.out" || fail "the mutex holder did not start"
  expect_eq "exit code while another studio makes its window" "$(studio_run)" 0
  expect_eq "studio windows" "$(driver count)" 0
  touch "$stop"
}

# A settings.ini that does not parse: the defaults, and the status line asks for a repair.
unreadable_settings() {
  start_display 1366 768
  write_settings '[Orvel]\r\nStyle=9\r\n'
  studio_start
  expect_eq "status line" "$(driver text $status_line)" \
    "Settings could not be read. Review the defaults and Apply to repair."
  expect_eq "left edge shows the default" "$(driver text $left_edge)" 3
  expect_eq "Apply enabled to repair" "$(driver enabled $apply)" 1
  close_studio
}

# Typing into a value edit with the real keyboard after a real click on a tab: an
# out-of-range value names the allowed range and disables Apply; the sliders follow
# valid values only; Revert puts the saved settings back.
value_validation() {
  start_display 1366 768
  local settings='[Orvel]\r\nBarLeft=3\r\nBarRight=97\r\n'
  write_settings "$settings"
  studio_start
  click_at $(centre_of $orvel_settings_tab)
  expect_eventually "left edge shown after clicking the tab" 1 visible $left_edge
  click_at $(centre_of $left_edge)
  xdotool key ctrl+a type --delay 60 99
  expect_eventually "status after typing 99" "Left edge (%) allows 0 to 98." text $status_line
  expect_eq "Apply disabled" "$(driver enabled $apply)" 0
  # "9" was valid on its way to "99"; the slider stays there.
  expect_eq "slider after 99" "$(driver slider $left_slider)" 9
  xdotool key Return
  sleep 1
  expect_eq "Enter clicks nothing" "$(driver text $status_line)" "Left edge (%) allows 0 to 98."

  driver type $left_edge 50 >/dev/null
  driver type $right_edge 51 >/dev/null
  expect_eq "status with edges 1 apart" "$(driver text $status_line)" \
    "Leave at least 2% between each pair of opposite edges."
  driver set-text $right_edge 52 >/dev/null
  expect_eq "status with edges 2 apart" "$(driver text $status_line)" "Draft changes ready to apply."
  expect_eq "Apply enabled again" "$(driver enabled $apply)" 1
  expect_eq "slider follows a valid value" "$(driver slider $left_slider)" 50
  driver set-text $left_edge 1a >/dev/null
  expect_eq "status after a pasted letter" "$(driver text $status_line)" "Left edge (%) allows 0 to 98."

  # A real click on the slider's track left of its thumb moves it a page; the slider
  # writes its edit.
  click_at $(left_quarter_of $left_slider)
  local moved=50
  for _ in $(seq 1 50); do
    moved=$(driver slider $left_slider)
    [ "$moved" != 50 ] && break
    sleep 0.2
  done
  [ "$moved" -lt 50 ] && echo "ok: slider moved to $moved" || fail "slider at $moved after the click"
  expect_eventually "edit follows the slider" "$moved" text $left_edge

  driver click $revert >/dev/null
  expect_eq "status after Revert" "$(driver text $status_line)" "No pending edits."
  expect_eq "left edge after Revert" "$(driver text $left_edge)" 3
  expect_eq "slider after Revert" "$(driver slider $left_slider)" 3
  printf "%b" "$settings" | cmp -s - "$data_folder/settings.ini" || fail "settings.ini changed"
  close_studio
}

# The colour of the screenshot's pixel at client coordinates (X, Y) as RRGGBB.
pixel() { convert "$shot" -format "%[hex:p{$((origin_x + $1)),$((origin_y + $2))}]" info:; }
# Within 3 of the colour in every channel.
close_to() {  # RRGGBB RRGGBB
  local c d
  for c in 0 2 4; do
    d=$((16#${1:c:2} - 16#${2:c:2}))
    [ ${d#-} -le 3 ] || return 1
  done
}
# While quiet is 1 the colour checks only note a mismatch (in mismatched), so that a
# screenshot can be retaken until the window has finished painting.
quiet=0
mismatched=0
check_result() {  # passed what-and-where got want
  if [ "$quiet" == 1 ]; then
    [ "$1" == 1 ] || mismatched=1
  elif [ "$1" == 1 ]; then
    echo "ok: $2 = #$3"
  else
    fail "$2: #$3, expected #$4"
  fi
}
expect_colour() {  # what x y RRGGBB
  local got
  got=$(pixel "$2" "$3")
  if close_to "$got" "$4"; then check_result 1 "$1 at ($2, $3)" "$got"; else check_result 0 "$1 at ($2, $3)" "$got" "$4"; fi
}
# A line of the colour at x or a pixel to either side: where a 1-pixel border along a
# fractional coordinate lands is the rasterizer's choice.
expect_vertical_line() {  # what x y RRGGBB
  local x got seen=""
  for x in $(($2 - 1)) "$2" $(($2 + 1)); do
    got=$(pixel "$x" "$3")
    seen="$seen #$got"
    if close_to "$got" "$4"; then
      check_result 1 "$1 at ($x, $3)" "$got"
      return
    fi
  done
  check_result 0 "$1 near ($2, $3)" "${seen# #}" "$4"
}
# Retakes the screenshot until the checks of the function named hold (or 10 s have
# passed), then runs them once more to report.
check_screenshot() {  # checks-function
  for _ in $(seq 1 50); do
    quiet=1
    mismatched=0
    import -window root "$shot" 2>/dev/null && "$1"
    [ "$mismatched" == 0 ] && break
    sleep 0.2
  done
  quiet=0
  "$1"
}

# The window painted in its colours at the places its layout gives, at a DPI: the
# outer colour, both panels with their border, the accented tab and Apply button, the
# faces of a button and a combo box, and the ends of the gradient range preview.
screenshot_at() {  # DPI
  local dpi_wanted=$1
  start_display 1920 1200
  if [ "$dpi_wanted" != 96 ]; then
    timeout 60 "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$dpi_wanted" /f >/dev/null 2>&1
    # Wine's desktop takes the monitors' DPI when it starts.
    WINEPREFIX=$prefix "$e2e_wineserver" -k
    WINEPREFIX=$prefix "$e2e_wineserver" -w
  fi
  studio_start
  local w h dpi
  read -r origin_x origin_y w h dpi < <(driver client)
  expect_eq "window DPI" "$dpi" "$dpi_wanted"
  s() { echo $((($1 * dpi + 48) / 96)); }  # MulDiv for positive values
  local h96=$(((h * 96 + dpi / 2) / dpi))
  local pitch=$(((h96 - 193) / 12))
  [ "$h96" -lt 469 ] && pitch=23
  [ "$pitch" -gt 28 ] && pitch=28

  shot="$frames/studio-window-${dpi_wanted}dpi.png"
  window_colours() {
    expect_colour "outer colour" "$(s 5)" "$(s 5)" 181817
    expect_colour "left panel" "$(s 25)" "$(s 300)" 212120
    expect_colour "right panel" "$(s 452)" "$(s 300)" 212120
    expect_vertical_line "left panel border" "$(s 15)" "$(s 300)" 484540
    expect_vertical_line "right panel border" $((w - $(s 15) - 1)) "$(s 300)" 484540
    expect_colour "title background" $((w - $(s 60))) "$(s 30)" 181817
    expect_colour "status line background" $((w - $(s 340))) $((h - $(s 33))) 181817
    expect_colour "active tab face" "$(s 31)" "$(s 108)" dbcfbd
    expect_colour "inactive tab face" "$(s 129)" "$(s 96)" 2c2b29
    expect_colour "Apply face" $((w - $(s 168))) $((h - $(s 33))) dbcfbd
    expect_colour "Revert face" $((w - $(s 302))) $((h - $(s 33))) 2c2b29
    expect_colour "style combo face" "$(s 192)" "$(s 142)" 2c2b29
    # The gradient range preview on row 8: the preset's two colours at its ends, the
    # start mark at its left on the bottom rows.
    local top=$((8 * pitch + 130))
    expect_colour "gradient range start" "$(s 40)" "$(s $((top + 4)))" 1143c5
    expect_colour "gradient range end" $(($(s 410) - 1)) "$(s $((top + 4)))" 24ffd8
    expect_colour "start mark" "$(s 38)" $(($(s $top) + $(s 24) - 2)) ebf1ff
  }
  check_screenshot window_colours
  echo "screenshot: $shot"

  # The real mouse over "Revert draft" lights its face; leaving puts it back.
  shot="$frames/studio-window-${dpi_wanted}dpi-hover.png"
  local hover_x=$((w - $(s 302))) hover_y=$((h - $(s 33)))
  revert_under_mouse() { expect_colour "Revert face under the mouse" "$hover_x" "$hover_y" 413d38; }
  revert_left() { expect_colour "Revert face after the mouse left" "$hover_x" "$hover_y" 2c2b29; }
  xdotool mousemove $((origin_x + w - $(s 244))) $((origin_y + hover_y))
  check_screenshot revert_under_mouse
  xdotool mousemove $((origin_x + $(s 600))) $((origin_y + $(s 300)))
  check_screenshot revert_left
  close_studio
}
screenshot_96dpi() { screenshot_at 96; }
screenshot_144dpi() { screenshot_at 144; }

# --- packs -------------------------------------------------------------------------

library_tab=405
import_pack=119
export_pack=121
pack_combo=118
enabled_check=109
write_file() { mkdir -p "$(dirname "$1")"; printf "%b" "$2" >"$1"; }
# Posts a click that opens a file dialog, answers it with PATH, and waits for the status
# line to read STATUS.
through_dialog() {  # what button path status
  driver post-click "$2" >/dev/null
  driver file-dialog "$(win_path "$3")" 20000 >/dev/null || fail "$1: no file dialog"
  expect_eventually "$1: status" "$4" text $status_line
}

# The library lists both "Wallpapers" folders in ordinal order of their full paths;
# import and export go through the real common dialogs; an import changes only the
# draft and keeps its design (never the file's bytes) in the data folder's library.
packs() {
  start_display 1366 768
  local settings='[Orvel]\r\nStyle=0\r\nBarLeft=3\r\n'
  write_settings "$settings"
  local app_packs="$dir/app/Wallpapers" data_packs="$data_folder/Wallpapers"
  local long
  long=$(printf 'L%.0s' $(seq 1 200))
  write_file "$app_packs/$long.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=7\r\n'
  write_file "$app_packs/Zeta.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=8\r\n'
  write_file "$app_packs/Shouting.ORVEL" '[Orvel]\r\nStyle=0\r\nBarLeft=9\r\n'
  write_file "$app_packs/.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=9\r\n'
  write_file "$data_packs/beta.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=6\r\n'
  studio_start
  driver click $library_tab >/dev/null
  # The data folder is on C:, the program on Z:, so the data folder's packs come first.
  expect_eq "library" "$(driver items $pack_combo | tr '\n' ' ')" "beta ${long:0:140} Zeta "
  driver select $pack_combo 1 >/dev/null
  expect_eq "status after choosing the long name" "$(driver text $status_line)" "Wallpaper pack loaded into the draft."
  expect_eq "its full path was loaded" "$(driver text $left_edge)" 7
  driver click $revert >/dev/null

  # A pack with a system key: only its visual part reaches the draft.
  write_file "$dir/incoming/Neon Night.orvel" '[Orvel]\r\n\r\nStyle=1\r\nBarLeft=10\r\nEnabled=0\r\n'
  through_dialog "import" $import_pack "$dir/incoming/Neon Night.orvel" "Wallpaper pack loaded into the draft."
  expect_eq "left edge from the pack" "$(driver text $left_edge)" 10
  expect_eq "style from the pack" "$(driver text 101)" "Aurora"
  expect_eq "the system part stays" "$(driver checked $enabled_check)" 1
  local copy="$data_packs/Neon Night.orvel"
  if [ -f "$copy" ]; then
    grep -q $'^BarLeft=10\r$' "$copy" && echo "ok: the library copy holds the design" || fail "library copy: $(cat "$copy")"
    grep -q 'Enabled' "$copy" && fail "the library copy kept a system key"
    cmp -s "$copy" "$dir/incoming/Neon Night.orvel" && fail "the library copy is a byte copy"
  else
    fail "no library copy"
  fi
  expect_eq "library after the import" "$(driver items $pack_combo | tr '\n' ' ')" "Neon Night beta ${long:0:140} Zeta "

  # The same name again: the draft takes it, the library keeps its first copy.
  cp "$copy" "$dir/first-copy"
  write_file "$dir/other/Neon Night.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=20\r\n'
  through_dialog "import of a name the library has" $import_pack "$dir/other/Neon Night.orvel" \
    "Draft loaded. The library copy was skipped or already exists."
  expect_eq "left edge from the second pack" "$(driver text $left_edge)" 20
  cmp -s "$copy" "$dir/first-copy" && echo "ok: the library copy is untouched" || fail "the library copy changed"

  # Capitals in the extension are imported; the copy keeps them and is not listed.
  write_file "$dir/incoming/Loud.ORVEL" '[Orvel]\r\nStyle=0\r\nBarLeft=11\r\n'
  through_dialog "import with capitals" $import_pack "$dir/incoming/Loud.ORVEL" "Wallpaper pack loaded into the draft."
  [ -f "$data_packs/Loud.ORVEL" ] && echo "ok: copied as Loud.ORVEL" || fail "no copy of Loud.ORVEL"
  expect_eq "library after it" "$(driver items $pack_combo | tr '\n' ' ')" "Neon Night beta ${long:0:140} Zeta "

  # Refused: another extension, then a pack one byte over the limit. The draft stays.
  write_file "$dir/incoming/notes.txt" '[Orvel]\r\nStyle=0\r\nBarLeft=12\r\n'
  through_dialog "import of a .txt" $import_pack "$dir/incoming/notes.txt" "Select a file with the .orvel extension."
  write_file "$dir/incoming/big.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=13\r\n'
  head -c $((16385 - 30)) /dev/zero | tr '\0' '\n' >>"$dir/incoming/big.orvel"
  through_dialog "import of 16385 bytes" $import_pack "$dir/incoming/big.orvel" \
    "This file is not a supported local Orvel wallpaper pack."
  expect_eq "left edge after the refusals" "$(driver text $left_edge)" 11
  driver post-click $import_pack >/dev/null
  expect_eq "cancelled open dialog" "$(driver_code cancel-dialog 20000)" 0
  expect_eq "status after cancelling" "$(driver text $status_line)" "This file is not a supported local Orvel wallpaper pack."

  # Export: the draft's design under the name typed, the extension added.
  mkdir -p "$dir/out"
  driver set-text $right_edge 90 >/dev/null
  driver post-click $export_pack >/dev/null
  expect_eq "the name the save dialog offers" "$(driver file-dialog "$(win_path "$dir/out/My Design")" 20000)" \
    "Orvel Design.orvel"
  expect_eventually "export: status" "Draft exported as a wallpaper pack." text $status_line
  local exported="$dir/out/My Design.orvel"
  grep -q $'^BarLeft=11\r$' "$exported" && grep -q $'^BarRight=90\r$' "$exported" &&
    echo "ok: exported the draft" || fail "exported: $(cat "$exported" 2>&1)"
  grep -q 'Enabled' "$exported" && fail "the export holds a system key"

  # Over an existing file the system asks first: No keeps it, Yes replaces it.
  driver set-text $right_edge 91 >/dev/null
  driver post-click $export_pack >/dev/null
  driver file-dialog "$(win_path "$exported")" 20000 >/dev/null || fail "no save dialog"
  [ -n "$(driver answer-box no 20000)" ] && echo "ok: asked before replacing" || fail "no question before replacing"
  expect_eq "cancelled save dialog" "$(driver_code cancel-dialog 20000)" 0
  grep -q $'^BarRight=90\r$' "$exported" && echo "ok: No kept the file" || fail "No replaced the file"
  driver post-click $export_pack >/dev/null
  driver file-dialog "$(win_path "$exported")" 20000 >/dev/null || fail "no save dialog the second time"
  driver answer-box yes 20000 >/dev/null
  expect_eventually "status after replacing" "Draft exported as a wallpaper pack." text $status_line
  grep -q $'^BarRight=91\r$' "$exported" && echo "ok: Yes replaced the file" || fail "not replaced: $(cat "$exported")"

  # A folder reached through a link is no safe place to write.
  ln -s "$dir/out" "$dir/linked"
  through_dialog "export through a link" $export_pack "$dir/linked/Elsewhere.orvel" \
    "Windows could not save the wallpaper pack."
  [ -e "$dir/out/Elsewhere.orvel" ] && fail "written through the link"

  printf "%b" "$settings" | cmp -s - "$data_folder/settings.ini" || fail "settings.ini changed"
  close_studio
}

# --- colour picker -----------------------------------------------------------------

gradient_from=104
gradient_to=105
background_button=106
hex_edit=10
use_color=1
cancel_color=2

# Opens the picker of a colour button and waits for it.
open_picker() {
  driver post-click "$1" >/dev/null
  expect_eq "picker of $1 open" "$(driver_code picker wait-window 20000)" 0
}
picker() { driver picker "$@"; }
wait_picker_gone() {
  for _ in $(seq 1 100); do
    [ "$(picker count)" == 0 ] && return
    sleep 0.1
  done
  fail "the picker is still open"
}
# One key's line of the draft's design, through an export.
exported_key() {  # key
  local out="$dir/out/draft-$RANDOM.orvel"
  mkdir -p "$dir/out"
  driver post-click $export_pack >/dev/null
  driver file-dialog "$(win_path "$out")" 20000 >/dev/null || fail "no save dialog"
  for _ in $(seq 1 100); do [ -f "$out" ] && break; sleep 0.1; done
  grep -a "^$1=" "$out" | tr -d '\r'
}
# The picker's client area holds its whole layout: "Use color" ends inside it.
expect_picker_fits() {  # what
  local cx cy cw ch bx by bw bh
  read -r cx cy cw ch _ < <(picker client)
  read -r bx by bw bh < <(picker rect $use_color)
  expect_eq "$1: client area" "$cw x $ch" "299 x 337"
  [ $((by + bh)) -le $((cy + ch)) ] && [ $((bx + bw)) -le $((cx + cw)) ] &&
    echo "ok: $1: Use color ends inside the client area" ||
    fail "$1: Use color at $bx $by $bw $bh, client $cx $cy $cw $ch"
}

# The picker driven by its messages and by the real mouse and keyboard: the hex edit's
# rules, the drags of the strip and the square, the buttons, Enter and Escape, and the
# colour that "Use color" gives the draft.
color_picker() {
  start_display 1366 768
  write_settings '[Orvel]\r\nStyle=0\r\nCustom=1\r\nGradientFrom=255\r\nGradientTo=16777215\r\n'
  studio_start
  open_picker $gradient_from
  expect_eq "hex of the current colour" "$(picker text $hex_edit)" "#FF0000"
  expect_picker_fits "96 DPI"
  local identity
  identity=$(picker identity)
  [ -n "$identity" ] && [ "$identity" != "$(driver identity)" ] && [ $((identity >> 16)) -ne $((0x534B)) ] &&
    echo "ok: the picker's identity $identity is its own" || fail "picker identity '$identity'"

  local t
  for t in "#0f0" "00FF00F" "##00FF00" "12345G"; do
    picker set-text $hex_edit "$t" >/dev/null
    expect_eq "Use color enabled with $t" "$(picker enabled $use_color)" 0
  done
  for t in "#00ff00" "00FF00"; do
    picker set-text $hex_edit "$t" >/dev/null
    expect_eq "Use color enabled with $t" "$(picker enabled $use_color)" 1
  done

  # The strip's bottom row is still red; the square's corners are white and black,
  # also when the drag leaves the square.
  picker mouse down 250 246 >/dev/null
  picker mouse up 250 246 >/dev/null
  [[ "$(picker text $hex_edit)" == "#FF000"* ]] && echo "ok: the strip's bottom stays red" ||
    fail "hex at the strip's bottom: $(picker text $hex_edit)"
  picker mouse down 20 39 >/dev/null
  expect_eq "square's top left" "$(picker text $hex_edit)" "#FFFFFF"
  picker mouse move 400 400 >/dev/null
  expect_eq "dragged past the bottom right" "$(picker text $hex_edit)" "#000000"
  picker mouse up 400 400 >/dev/null
  picker mouse move 20 39 >/dev/null
  expect_eq "moving after the button went up" "$(picker text $hex_edit)" "#000000"

  # A grey typed keeps the hue; the swatch, square and strip show the picker's state,
  # and the controls survive the picker's repaint.
  picker set-text $hex_edit "#00FF00" >/dev/null
  picker set-text $hex_edit "#808080" >/dev/null
  picker mouse down 227 39 >/dev/null
  picker mouse up 227 39 >/dev/null
  expect_eq "the hue kept through a grey" "$(picker text $hex_edit)" "#00FF00"
  read -r origin_x origin_y _ < <(picker client)
  shot="$frames/color-picker-96dpi.png"
  picker_colours() {
    expect_colour "background" 5 5 212120
    expect_colour "square's top left" 20 39 ffffff
    expect_colour "square's top right (the hue)" 226 40 00ff00
    expect_colour "square's bottom" 120 246 000000
    expect_colour "strip's top row" 254 39 ff0000
    expect_colour "swatch" 213 268 00ff00
    expect_colour "Cancel face" 132 315 2c2b29
    expect_colour "Use color face" 223 315 dbcfbd
  }
  check_screenshot picker_colours

  # Sent, not posted: the picker's loop must end without waiting for the next message.
  picker click $use_color >/dev/null
  wait_picker_gone
  expect_eventually "status after Use color" "Draft changes ready to apply." text $status_line
  expect_eq "studio in front after the picker" "$(driver state)" "0 1"
  expect_eq "the picked colour in the draft" "$(exported_key GradientFrom)" "GradientFrom=65280"

  # Cancel, the system menu's Close and Escape change nothing.
  open_picker $gradient_to
  picker set-text $hex_edit "#123456" >/dev/null
  picker click $cancel_color >/dev/null
  wait_picker_gone
  open_picker $gradient_to
  picker set-text $hex_edit "#123456" >/dev/null
  driver picker close >/dev/null
  wait_picker_gone
  open_picker $gradient_to
  picker set-text $hex_edit "#123456" >/dev/null
  xdotool key Escape
  wait_picker_gone
  expect_eq "the end colour after three refusals" "$(exported_key GradientTo)" "GradientTo=16777215"

  # The real keyboard: an incomplete text and Enter do nothing; a colour and Enter
  # take it. The COLORREF 0x00FF8000 reads #0080FF.
  open_picker $background_button
  xdotool key ctrl+a type --delay 60 '#0080F'
  xdotool key Return
  sleep 1
  expect_eq "Enter with five digits" "$(picker count)" 1
  xdotool type --delay 60 'F'
  expect_eventually "typed" "#0080FF" picker text $hex_edit
  xdotool key Return
  wait_picker_gone
  expect_eq "background from the keyboard" "$(exported_key Background)" "Background=16744448"
  open_picker $background_button
  expect_eq "hex of the COLORREF 0x00FF8000" "$(picker text $hex_edit)" "#0080FF"

  # The real mouse dragged over the square.
  local x y
  read -r x y _ < <(picker client)
  xdotool mousemove $((x + 120)) $((y + 100)) mousedown 1 mousemove $((x + 227)) $((y + 39)) mouseup 1
  expect_eventually "a real drag to the top right" "#0080FF" picker text $hex_edit
  xdotool mousemove $((x + 20)) $((y + 39)) click 1
  expect_eventually "a real click at the top left" "#FFFFFF" picker text $hex_edit
  picker click $cancel_color >/dev/null
  wait_picker_gone
  close_studio
}

# At 125 % and 150 % the frame grows and the client area keeps the picker's layout.
color_picker_dpi() {
  start_display 1920 1200
  local dpi
  for dpi in 120 144; do
    timeout 60 "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$dpi" /f >/dev/null 2>&1
    WINEPREFIX=$prefix "$e2e_wineserver" -k
    WINEPREFIX=$prefix "$e2e_wineserver" -w
    studio_start
    expect_eq "window DPI" "$(driver client | cut -d' ' -f5)" "$dpi"
    open_picker $gradient_from
    expect_picker_fits "$dpi DPI"
    local ww wh
    read -r _ _ ww wh < <(picker frame)
    echo "picker window at $dpi DPI: $ww x $wh"
    picker click $cancel_color >/dev/null
    wait_picker_gone
    close_studio
  done
}

# --- releases and updates ----------------------------------------------------------

releases_button=120
system_tab=404
update_server=142
check_updates=138
build_setting() { grep "^$1:" "$build/CMakeCache.txt" | cut -d= -f2-; }
# Lines a marker program wrote, one per start (0 when it never ran).
runs_of() { if [ -f "$1.runs.txt" ]; then wc -l <"$1.runs.txt"; else echo 0; fi; }

# "GitHub releases" opens the latest-release page of the repository that release-repo.txt
# beside the studio names, through the shell's handler of https addresses (here a
# marker program registered in the scenario's prefix, which records the address).
releases() {
  start_display 1366 768
  local browser="$dir/browser/browser.exe" repo_file="$dir/app/release-repo.txt"
  mkdir -p "$dir/browser"
  cp "$tools/marker.exe" "$browser"
  timeout 60 "$wine_run" "$prefix" reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ \
    /d "\"$(win_path "$browser")\" \"%1\"" /f >/dev/null 2>&1 || fail "no https handler registered"
  local page
  page="https://$(build_setting ORVEL_RELEASE_SERVICE_HOST)/orvel-tests/pack-studio/releases/latest"
  studio_start
  driver click $library_tab >/dev/null

  driver click $releases_button >/dev/null
  expect_eq "without release-repo.txt" "$(driver text $status_line)" \
    "The publisher has not configured the GitHub release channel."
  # 257 bytes that would trim to a valid name, then a space inside the name.
  printf 'orvel-tests/pack-studio%234s' '' >"$repo_file"
  driver click $releases_button >/dev/null
  expect_eq "release-repo.txt of 257 bytes" "$(driver text $status_line)" \
    "The publisher has not configured the GitHub release channel."
  printf 'orvel-tests/pack studio\r\n' >"$repo_file"
  driver click $releases_button >/dev/null
  expect_eq "a space inside the name" "$(driver text $status_line)" \
    "The publisher has not configured the GitHub release channel."
  expect_eq "nothing opened so far" "$(runs_of "$browser")" 0

  driver set-text $status_line "" >/dev/null
  printf 'orvel-tests/pack-studio\r\n' >"$repo_file"
  driver click $releases_button >/dev/null
  for _ in $(seq 1 100); do [ "$(runs_of "$browser")" != 0 ] && break; sleep 0.1; done
  expect_eq "the address opened" "$(cut -f1 "$browser.runs.txt" 2>/dev/null | tr -d '\r')" "\"$page\""
  expect_eq "status after opening" "$(driver text $status_line)" ""

  timeout 60 "$wine_run" "$prefix" reg delete 'HKCR\https' /f >/dev/null 2>&1
  driver click $releases_button >/dev/null
  expect_eq "without a handler" "$(driver text $status_line)" "Windows could not open GitHub releases."
  close_studio
}

# "Check for updates" stores the update server typed on the System page (only when it
# differs from the stored one) and starts OrvelUpdate.exe beside the studio without
# arguments (a marker program under that name records its starts).
check_for_updates() {
  start_display 1366 768
  local updater="$dir/app/OrvelUpdate.exe" host_file="$data_folder/update-host.txt"
  local default_host message
  cp "$tools/markers/OrvelUpdate.exe" "$updater"
  default_host=$(build_setting ORVEL_DEFAULT_UPDATE_HOST)
  message="Enter the public Cloudflare Pages URL, such as project$(build_setting ORVEL_STATIC_HOSTING_SUFFIX)."
  studio_start
  driver click $system_tab >/dev/null
  expect_eq "field without update-host.txt" "$(driver text $update_server)" "$default_host"
  # Waits for the updater's next start and checks it had no arguments and its folder.
  expect_updater_start() {  # what count
    for _ in $(seq 1 100); do [ "$(runs_of "$updater")" == "$2" ] && break; sleep 0.1; done
    expect_eq "$1: updater starts" "$(runs_of "$updater")" "$2"
    expect_eq "$1: arguments and folder" "$(tail -n 1 "$updater.runs.txt" | tr -d '\r')" \
      "$(printf '\t%s' "$(win_path "$dir/app")")"
  }

  driver click $check_updates >/dev/null
  expect_updater_start "the built-in host" 1
  [ -e "$host_file" ] && fail "the built-in host was written"

  driver set-text $update_server "https://My-Project.pages.dev/" >/dev/null
  driver click $check_updates >/dev/null
  expect_updater_start "a host typed with a scheme, capitals and a slash" 2
  printf 'my-project.pages.dev\r\n' | cmp -s - "$host_file" && echo "ok: stored normalised" ||
    fail "stored: $(od -An -c "$host_file" | tr -d '\n')"
  local inode
  inode=$(stat -c %i "$host_file")
  driver set-text $update_server " my-project.PAGES.dev " >/dev/null
  driver click $check_updates >/dev/null
  expect_updater_start "the same host in another form" 3
  expect_eq "not written again" "$(stat -c %i "$host_file")" "$inode"

  driver set-text $update_server "" >/dev/null
  driver click $check_updates >/dev/null
  expect_updater_start "an empty field" 4
  printf '\r\n' | cmp -s - "$host_file" && echo "ok: the GitHub channel stored" ||
    fail "stored: $(od -An -c "$host_file" | tr -d '\n')"

  # Refused before anything is stored or started.
  cp "$host_file" "$dir/stored-host"
  driver set-text $status_line "" >/dev/null
  for t in "example.com" "my-project.pages.dev:8443" "proj$(printf '\u00e9')ct.pages.dev"; do
    LC_ALL=C.UTF-8 driver set-text $update_server "$t" >/dev/null
    expect_eq "field holds '$t'" "$(driver text $update_server)" "$t"
    driver click $check_updates >/dev/null
    expect_eq "status with '$t'" "$(driver text $status_line)" "$message"
  done
  cmp -s "$host_file" "$dir/stored-host" && echo "ok: update-host.txt unchanged" || fail "update-host.txt changed"
  expect_eq "updater not started by a refused host" "$(runs_of "$updater")" 4

  # update-host.txt cannot be written (a folder holds its name): not started.
  rm -f "$host_file"
  mkdir "$host_file"
  driver set-text $update_server "other.pages.dev" >/dev/null
  driver click $check_updates >/dev/null
  expect_eq "status when the host cannot be saved" "$(driver text $status_line)" "Could not save the update server."
  expect_eq "updater not started" "$(runs_of "$updater")" 4
  rmdir "$host_file"

  rm -f "$updater"
  driver click $check_updates >/dev/null
  expect_eq "status without the updater" "$(driver text $status_line)" "The Orvel update checker is missing."
  expect_eq "the host saved anyway" "$(tr -d '\r\n' <"$host_file")" "other.pages.dev"
  close_studio
}

case "$scenario" in
  first_start | second_start | unreadable_settings | value_validation | screenshot_96dpi | screenshot_144dpi | \
    packs | color_picker | color_picker_dpi | releases | check_for_updates)
    "$scenario"
    ;;
  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "PASS: $scenario"
exit $((failures > 0))
