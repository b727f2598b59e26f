#!/usr/bin/env bash
# End-to-end scenarios of OrvelSettings.exe under Wine: the studio started as a user
# starts it (non-elevated), looked at and worked from outside with the studio driver,
# real mouse and keyboard input (xdotool) and screenshots of the X display (import).
# Each scenario gets its own copy of a clean Wine prefix and its own X display of a
# fixed size, and leaves no process behind.
#   studio_e2e.sh BUILD_DIR template     makes the clean prefix the scenarios copy
#   studio_e2e.sh BUILD_DIR SCENARIO     runs one scenario (names at the bottom)
set -uo pipefail

source "$(dirname "$0")/studio_e2e_lib.sh" "$@"

# Control ids (the studio's tables).
left_edge=200
right_edge=201
left_slider=300
orvel_settings_tab=401
revert=115
apply=116
status_line=157
display_size=153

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
  e2e_expect_run "a second start" 0 0 "$start_limit_ms" studio_program
  expect_eq "studio windows" "$(driver count)" 1
  expect_eq "first studio restored and in front (iconic, foreground)" "$(driver state)" "0 1"
  close_studio

  local stop="$dir/stop-holding"
  e2e_hold_mutex 'Local\OrvelWallpaper.Studio.SingleInstance' "$stop"
  e2e_expect_run "a start while another studio makes its window" 0 0 "$start_limit_ms" studio_program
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
  e2e_sleep 1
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
  while e2e_in_time; do
    moved=$(driver slider $left_slider)
    [ "$moved" != 50 ] && break
    e2e_sleep 0.2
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

# The window painted in its colours at the places its layout gives, at a DPI: the
# outer colour, both panels with their border, the accented tab and Apply button, the
# faces of a button and a combo box, and the ends of the gradient range preview.
screenshot_at() {  # DPI
  local dpi_wanted=$1
  start_display 1920 1200
  if [ "$dpi_wanted" != 96 ]; then
    e2e_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi_wanted" /f
    # Wine's desktop takes the monitors' DPI when it starts.
    e2e_restart_wine || exit 1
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

e2e_run_scenario first_start second_start unreadable_settings value_validation screenshot_96dpi screenshot_144dpi
