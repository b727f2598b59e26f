#!/usr/bin/env bash
# End-to-end scenarios of the studio's draft under Wine: "Apply to desktop" against a
# stand-in engine window, against no engine and against the real engine; the engine
# status line following the engine's replies; style drafts kept per style and across
# a restart; and the draft preview drawn, animated and dragged with the real mouse.
#   studio_draft_e2e.sh BUILD_DIR SCENARIO   runs one scenario (names at the bottom);
#   the clean prefix is studio_e2e.sh's
set -uo pipefail

source "$(dirname "$0")/studio_e2e_lib.sh" "$@"

# Control ids (the studio's tables).
left_edge=200
right_edge=201
cover_x=220
cover_y=221
aurora_motion=226
retro_horizon=241
style_combo=134
look_tab=400
orvel_settings_tab=401
music_tab=403
system_tab=404
reset_visual=113
animate_demo=114
start_at_sign_in=110
suggested_position=143
apply=116
preview=154
engine_status=156
status_line=157
display_size=153

e2e_serve_driver engine "$tools/engine_driver.exe"
engine_driver() { e2e_driver_checked engine "$@"; }
settings_file="$data_folder/settings.ini"
drafts_file="$data_folder/style-drafts.ini"

# The stand-in engine answers with the replies of this file, read at every message,
# and logs the messages it gets.
replies="$dir/replies.txt"
standin_log="$dir/standin.log"
set_replies() { printf '%s\r\n' "$@" >"$replies"; }
standin_start() {  # reply lines...
  set_replies "$@"
  (e2e_guarded "the engine stand-in" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- "$tools/engine_standin.exe" \
    "$(win_path "$replies")" "$(win_path "$standin_log")" >/dev/null 2>&1) &
  standin_pid=$!
  e2e_driver engine wait-window 60000 >/dev/null || fail "the engine stand-in did not start"
}
# The wParams of the reload requests the stand-in got, one a line: read from its log, so
# only while it still runs (a stand-in that ended logs nothing more).
reload_requests() {
  kill -0 "$standin_pid" 2>/dev/null || e2e_fail_later "the engine stand-in ended before its requests were read"
  tr -d '\r' <"$standin_log" | sed -n 's/^OrvelWallpaper.ReloadSettings.v4_1 //p'
}

# The stand-in's replies change to the lines given; the engine status line must show
# the text within two seconds of that moment (the studio asks once a second).
replies_then_status() {  # what text reply-lines...
  local what=$1 want=$2 out
  shift 2
  printf '%s\r\n' "$@" >"$dir/replies.next"
  out=$(try_driver wait-text $engine_status "$want" 2000 "$(win_path "$dir/replies.next")" "$(win_path "$replies")")
  expect_eq "$what (within 2 s; $(echo "$out" | tail -n 1) ms)" "$(echo "$out" | head -n 1)" "$want"
}
# The stand-in answers as the reply lines say; a new left edge is applied, and the
# status line tells how the engine took it.
apply_answered() {  # what left-edge status reply-lines...
  local what=$1 edge=$2 want=$3
  shift 3
  set_replies "$@"
  driver type $left_edge "$edge" >/dev/null
  driver click $apply >/dev/null
  expect_eq "status after Apply, $what" "$(driver text $status_line)" "$want"
  expect_eq "BarLeft in settings.ini" "$(settings_line 'BarLeft=.*')" "BarLeft=$edge"
}
# Waits for a control's text, up to the longest wait a driver command is given.
expect_text() {  # what id text
  expect_eq "$1" "$(try_driver wait-text "$2" "$3" 60000 | head -n 1)" "$3"
}
settings_line() { tr -d '\r' <"$settings_file" 2>/dev/null | grep -x "$1"; }

# --- Apply ----------------------------------------------------------------------------

# Apply writes settings.ini and asks the running engine to reload it (wParam 1); the
# status line says how the engine answered, or that it did not answer in time. The engine status line follows the
# engine's replies: background state, refresh rate and frames, the music state on the
# Music page, and the idle text once the engine is gone.
apply_to_engine() {
  start_display 1366 768
  write_settings '[Orvel]\r\nBarLeft=3\r\n'
  standin_start "OrvelWallpaper.ReloadSettings.v4_1=1" "OrvelWallpaper.BackgroundStatus.v3=0x104" \
    "OrvelWallpaper.Stats.v3=$(((143 << 16) | 144))" "OrvelWallpaper.DisplayPixels.v4_2=$(((720 << 16) | 1280))"
  studio_start
  expect_text "engine status at start" $engine_status "Windows background restored. Desktop 144 Hz / 143 FPS submitted."
  expect_text "display size the engine reports" $display_size "1280 × 720 px"

  driver click $orvel_settings_tab >/dev/null
  expect_eq "reload requests before Apply" "$(reload_requests)" ""
  local status=0x104 stats="OrvelWallpaper.Stats.v3=$(((143 << 16) | 144))"
  apply_answered "reply 1" 10 "Settings saved and sent to the desktop engine." \
    "OrvelWallpaper.ReloadSettings.v4_1=1" "OrvelWallpaper.BackgroundStatus.v3=$status" "$stats"
  expect_eq "reload requests (their wParam)" "$(reload_requests)" 1
  # An engine that answers otherwise may not have taken the request; nor may a busy one,
  # whose late "1" the studio does not wait for.
  apply_answered "reply 0" 12 "Settings saved. Restart Orvel Wallpaper if it does not update." \
    "OrvelWallpaper.ReloadSettings.v4_1=0" "OrvelWallpaper.BackgroundStatus.v3=$status"
  apply_answered "a reply 3 s late" 14 "Settings saved. Restart Orvel Wallpaper if it does not update." \
    "OrvelWallpaper.ReloadSettings.v4_1=1" "OrvelWallpaper.BackgroundStatus.v3=$status" "reload-delay-ms=3000"
  set_replies "OrvelWallpaper.BackgroundStatus.v3=$status" "$stats"
  expect_text "engine status once the engine answers again" $engine_status \
    "Windows background restored. Desktop 144 Hz / 143 FPS submitted."

  replies_then_status "failed pass, attached, sign-in failed" \
    "Windows could not set or restore the background. Desktop 144 Hz / 143 FPS submitted. Sign-in registration failed." \
    "OrvelWallpaper.BackgroundStatus.v3=0x305" "OrvelWallpaper.Stats.v3=$(((143 << 16) | 144))"
  replies_then_status "still frame, not attached, sign-in failed" \
    "Orvel still is set as the Windows background. Waiting for Explorer's live layer. Sign-in registration failed." \
    "OrvelWallpaper.BackgroundStatus.v3=0x203"
  replies_then_status "attached and paused" "Updating the Windows background. Live animation is paused." \
    "OrvelWallpaper.BackgroundStatus.v3=0x502"
  replies_then_status "an older engine" "An earlier Orvel is open. Exit it from the tray to upgrade." \
    "OrvelWallpaper.BackgroundStatus.v3=0"

  driver click $music_tab >/dev/null
  expect_text "Music page without consent" $engine_status "Installation consent is required for media access."
  e2e_reg add 'HKCU\Software\OrvelWallpaper' /v MusicConsentVersion /t REG_DWORD /d 1 /f
  replies_then_status "Music page, web audio from a browser tab" "Responding to audio from one selected browser tab." \
    "OrvelWallpaper.MusicStatus.v5=$(((3 << 16) | 7))"
  replies_then_status "Music page, waiting for a player" "Waiting for a supported player to play music." \
    "OrvelWallpaper.MusicStatus.v5=2"

  engine_driver close >/dev/null
  expect_text "Music page without an engine" $engine_status "Music access is paused or disabled."
  driver click $look_tab >/dev/null
  expect_text "no engine" $engine_status "Live engine is idle. Apply to start it."
  close_studio
}

# Without an engine window Apply starts "OrvelWallpaper.exe --startup" from the
# studio's folder, and says so when it is missing there.
apply_starts_engine() {
  start_display 1366 768
  studio_start
  expect_text "engine status" $engine_status "Live engine is idle. Apply to start it."
  driver click $orvel_settings_tab >/dev/null
  driver type $left_edge 10 >/dev/null
  driver click $apply >/dev/null
  expect_eq "status without the engine's program" "$(driver text $status_line)" \
    "Saved. Open OrvelWallpaper.exe beside this app."
  expect_eq "BarLeft in settings.ini" "$(settings_line 'BarLeft=.*')" "BarLeft=10"

  cp "$tools/marker.exe" "$dir/app/OrvelWallpaper.exe"
  driver click $apply >/dev/null
  expect_eq "status with the engine's program" "$(driver text $status_line)" \
    "Settings saved. Starting the desktop engine."
  local runs="$dir/app/OrvelWallpaper.exe.runs.txt"
  e2e_wait_for_marker_line "$runs" || fail "the engine was not started"
  expect_eq "engine started with" "$(head -n 1 "$runs" | cut -f 1 | tr -d '\r')" "--startup"
  close_studio
}

# An invalid draft writes nothing and asks no engine, even when the command arrives.
apply_invalid_draft() {
  start_display 1366 768
  local settings='[Orvel]\r\nBarLeft=3\r\nBarRight=97\r\n'
  write_settings "$settings"
  standin_start "OrvelWallpaper.ReloadSettings.v4_1=1" "OrvelWallpaper.BackgroundStatus.v3=0x104"
  studio_start
  driver click $orvel_settings_tab >/dev/null
  driver type $left_edge 50 >/dev/null
  driver type $right_edge 51 >/dev/null
  local message="Leave at least 2% between each pair of opposite edges."
  expect_eq "status" "$(driver text $status_line)" "$message"
  expect_eq "Apply disabled" "$(driver enabled $apply)" 0
  driver command $apply >/dev/null
  expect_eq "status after the Apply command" "$(driver text $status_line)" "$message"
  printf "%b" "$settings" | cmp -s - "$settings_file" && echo "ok: settings.ini unchanged" || fail "settings.ini changed"
  expect_eq "reload requests" "$(reload_requests)" ""
  close_studio
}

# The studio starts the real engine, whose Run value follows settings.ini; a later
# Apply makes the running engine reload it.
apply_real_engine() {
  start_display 1366 768
  cp "$build/engine/OrvelWallpaper.exe" "$tools/markers/OrvelUpdate.exe" "$dir/app/"
  local engine_exe
  engine_exe=$(win_path "$dir/app/OrvelWallpaper.exe")
  wait_for_run_value() { e2e_wait_for_run_value "$engine_exe" "$1"; }  # 1 present, 0 gone
  studio_start
  driver click $system_tab >/dev/null
  driver click $start_at_sign_in >/dev/null
  expect_eq "start at sign-in checked" "$(driver checked $start_at_sign_in)" 1
  driver click $apply >/dev/null
  expect_eq "status after Apply" "$(driver text $status_line)" "Settings saved. Starting the desktop engine."
  e2e_driver engine wait-window 60000 >/dev/null && echo "ok: the engine started" || fail "no engine window"
  wait_for_run_value 1 && echo "ok: the started engine wrote its Run value" || fail "no Run value"
  # Wine has no desktop-wallpaper service, so the engine's background pass fails.
  expect_text "engine status once the engine answers" $engine_status \
    "Windows could not set or restore the background."

  driver click $start_at_sign_in >/dev/null
  driver click $apply >/dev/null
  expect_eq "status after Apply" "$(driver text $status_line)" "Settings saved and sent to the desktop engine."
  expect_eq "StartWithWindows in settings.ini" "$(settings_line 'StartWithWindows=.*')" "StartWithWindows=0"
  wait_for_run_value 0 && echo "ok: the engine reloaded and removed its Run value" || fail "Run value still there"
  close_studio
  engine_driver close >/dev/null
}

# --- style drafts -----------------------------------------------------------------------

# Each style remembers its own design: Aurora -> Retro -> Aurora keeps the edits of
# both, style-drafts.ini follows the changes, and a restart shows them again; a reset
# touches only the current style's design; a sign-out keeps an edit made just before.
style_drafts() {
  start_display 1366 768
  local settings='[Orvel]\r\nStyle=1\r\n'
  write_settings "$settings"
  studio_start
  driver click $orvel_settings_tab >/dev/null
  expect_eq "Aurora's section shown" "$(driver visible $aurora_motion)" 1
  driver type $aurora_motion 37 >/dev/null
  driver select $style_combo 4 >/dev/null
  expect_eq "Retro's section shown" "$(driver visible $retro_horizon)" 1
  expect_eq "Aurora's section hidden" "$(driver visible $aurora_motion)" 0
  driver type $retro_horizon 55 >/dev/null
  driver select $style_combo 1 >/dev/null
  expect_eq "Aurora's motion after Retro" "$(driver text $aurora_motion)" 37
  driver select $style_combo 4 >/dev/null
  expect_eq "Retro's horizon after Aurora" "$(driver text $retro_horizon)" 55

  local line2=""
  while e2e_in_time; do
    line2=$(sed -n 2p "$drafts_file" 2>/dev/null)
    [ "$line2" == 4 ] && break
    e2e_sleep 0.2
  done
  expect_eq "style-drafts.ini written while the studio runs, current style" "$line2" 4
  expect_eq "marker line" "$(head -n 1 "$drafts_file")" "OrvelStyleDrafts=1"
  expect_eq "sections" "$(grep -c '^\[Orvel\]' "$drafts_file")" 6
  close_studio
  printf "%b" "$settings" | cmp -s - "$settings_file" && echo "ok: settings.ini unchanged" || fail "settings.ini changed"

  studio_start
  expect_eq "style after a restart" "$(driver selection $style_combo)" 4
  driver click $orvel_settings_tab >/dev/null
  expect_eq "Retro's horizon after a restart" "$(driver text $retro_horizon)" 55
  # "Reset visual defaults" resets Retro's design only, and keeps the style.
  driver click $system_tab >/dev/null
  driver click $reset_visual >/dev/null
  expect_eq "style after the reset" "$(driver selection $style_combo)" 4
  expect_eq "Retro's horizon after the reset" "$(driver text $retro_horizon)" 70
  driver select $style_combo 1 >/dev/null
  expect_eq "Aurora's motion after a restart and Retro's reset" "$(driver text $aurora_motion)" 37
  # A sign-out as another process makes it: an edit, the session messages (the studio
  # agrees to end) and then the end of the studio's process, without WM_CLOSE, as Windows
  # does. This shows the save across processes: the edit is in the file once the process
  # has gone. The end is the driver's own, so its time and exit code say nothing of the
  # studio; and the save timer may still have written the edit first on a slow machine.
  # That each session message saves on its own is shown by studio_sign_out_wine_test.
  expect_eq "signed out right after an edit" "$(driver_code sign-out-after-typing $aurora_motion 41)" 0
  expect_eq "Aurora's motion saved at the sign-out" "$(tr -d '\r' <"$drafts_file" | grep -cx 'AuroraMotion=41')" 1
}

# Without a data folder (the local application-data folder is a file here) the styles
# still keep this session's edits; nothing is written, and Apply says so.
no_data_folder() {
  start_display 1366 768
  local local_folder
  local_folder=$(dirname "$data_folder")
  rm -rf "$local_folder"
  touch "$local_folder"
  studio_start
  expect_eq "status" "$(driver text $status_line)" \
    "Settings could not be read. Review the defaults and Apply to repair."
  driver click $orvel_settings_tab >/dev/null
  driver select $style_combo 1 >/dev/null
  driver type $aurora_motion 37 >/dev/null
  driver select $style_combo 4 >/dev/null
  driver type $retro_horizon 55 >/dev/null
  driver select $style_combo 1 >/dev/null
  expect_eq "Aurora's motion after Retro" "$(driver text $aurora_motion)" 37
  driver select $style_combo 4 >/dev/null
  expect_eq "Retro's horizon after Aurora" "$(driver text $retro_horizon)" 55
  driver click $apply >/dev/null
  expect_eq "status after Apply" "$(driver text $status_line)" \
    "Could not save settings. Your desktop has kept its current design."
  close_studio
  [ -f "$local_folder" ] && echo "ok: nothing made in place of the data folder" || fail "the folder changed"
}

# --- the preview -------------------------------------------------------------------------

# Within the tolerance of the colour in every channel.
near() {  # RRGGBB RRGGBB tolerance
  local c d
  is_colour "$1" || return 1
  for c in 0 2 4; do
    d=$((16#${1:c:2} - 16#${2:c:2}))
    [ ${d#-} -le "$3" ] || return 1
  done
}
expect_near() {  # what x y RRGGBB tolerance
  local got
  pixel got "$2" "$3"
  if near "$got" "$4" "$5"; then check_result 1 "$1 at ($2, $3)" "$got"; else check_result 0 "$1 at ($2, $3)" "$got" "$4"; fi
}
expect_bluer() {  # what x y by: the blue channel above the background's by at least that
  local got
  pixel got "$2" "$3"
  if is_colour "$got" && [ $((16#${got:4:2} - 16#${background:4:2})) -ge "$4" ]; then
    check_result 1 "$1 at ($2, $3)" "$got"
  else
    check_result 0 "$1 at ($2, $3)" "$got" "blue above #$background by $4"
  fi
}
light() { is_colour "$1" && [ $((16#${1:0:2})) -ge 200 ] && [ $((16#${1:2:2})) -ge 200 ] && [ $((16#${1:4:2})) -ge 200 ]; }
expect_white() {  # what x y: a light pixel at x or a pixel to either side
  local x got seen=""
  for x in $(($2 - 1)) "$2" $(($2 + 1)); do
    pixel got "$x" "$3"
    seen="$seen #$got"
    if light "$got"; then
      check_result 1 "$1 at ($x, $3)" "$got"
      return
    fi
  done
  check_result 0 "$1 near ($2, $3)" "${seen# #}" "light"
}

# The preview draws the draft: its background colour, Neon Bars lit at their slots and
# dark between them, the bar area's outline on the Orvel Settings page, the demo cover's
# pixels where the widget stands; "Animate demo" moves it; the real mouse drags the bar
# area's edge and the widget, and the widget's play button starts the animation.
preview() {
  start_display 1366 768
  # Background RGB(60, 20, 10); bars between 20% and 80% across, 30% and 70% down; a
  # Square cover of 30% at the suggested place of Neon Bars (84%, 22%), without a glow.
  background=3c140a
  write_settings "[Orvel]\r\nStyle=0\r\nBackground=$(((10 << 16) | (20 << 8) | 60))\r\nBarLeft=20\r\nBarRight=80\r\n\
BarTop=30\r\nBarBottom=70\r\nShowCover=1\r\nCoverShape=1\r\nCoverSize=30\r\nCoverSuggestedPosition=1\r\n\
CoverShowTitle=0\r\nPlayerAccent=0\r\nCoverArtworkAccent=0\r\nCoverGlowStrength=0\r\n"
  studio_start
  read -r origin_x origin_y preview_w preview_h < <(driver rect $preview)
  echo "preview at ($origin_x, $origin_y), $preview_w x $preview_h"

  # Every place the scenario needs, worked out once from the preview's size.
  local places cover_points base_y slot0 slot10 slot31 gap1 gap20 bg_x bg_y above_x above_y left_x mid_y to_x
  local play_x play_y from_x from_y want_x want_y area_w area_h area_x area_y
  places=$(awk -v W="$preview_w" -v H="$preview_h" -f "$root/tests/studio/preview_points.awk")
  read -r base_y slot0 slot10 slot31 gap1 gap20 bg_x bg_y above_x above_y left_x mid_y to_x play_x play_y \
    from_x from_y want_x want_y area_w area_h area_x area_y <<<"$(head -n 1 <<<"$places")"
  cover_points=$(tail -n +2 <<<"$places")

  scene_colours() {
    expect_colour "background left of the bars" "$bg_x" "$bg_y" "$background"
    expect_colour "background above the bars" "$above_x" "$above_y" "$background"
    expect_bluer "lowest block of slot 0" "$slot0" "$base_y" 60
    expect_bluer "lowest block of slot 10" "$slot10" "$base_y" 60
    expect_bluer "lowest block of slot 31" "$slot31" "$base_y" 60
    expect_near "between slots 0 and 1" "$gap1" "$base_y" "$background" 16
    expect_near "between slots 19 and 20" "$gap20" "$base_y" "$background" 16
    local u v x y colour
    while read -r u v x y colour; do
      expect_near "demo cover at ($u, $v)" "$x" "$y" "$colour" 14
    done <<<"$cover_points"
  }
  shot="$frames/studio-preview.png"
  check_screenshot scene_colours
  echo "screenshot: $shot"

  # The Orvel Settings page outlines the bar area for dragging.
  driver click $orvel_settings_tab >/dev/null
  outline() { expect_white "bar area's left edge" "$left_x" "$mid_y"; }
  shot="$frames/studio-preview-bar-area.png"
  check_screenshot outline
  echo "screenshot: $shot"

  # The real mouse drags the left edge a tenth of the width to the right.
  xdotool mousemove $((origin_x + left_x)) $((origin_y + mid_y)) mousedown 1 sleep 0.3 \
    mousemove $((origin_x + (left_x + to_x) / 2)) $((origin_y + mid_y)) sleep 0.3 \
    mousemove $((origin_x + to_x)) $((origin_y + mid_y)) sleep 0.3 mouseup 1
  expect_text "left edge after dragging" $left_edge 30
  expect_eq "status after dragging" "$(driver text $status_line)" "Draft changes ready to apply."

  # Animated, two moments differ inside the bar area.
  click_at $(centre_of $animate_demo)
  expect_eventually "Animate demo checked" 1 checked $animate_demo
  local a="$dir/moving-a.png" b="$dir/moving-b.png" area differing
  area="${area_w}x${area_h}+$((origin_x + area_x))+$((origin_y + area_y))"
  import -window root "$a"
  e2e_sleep 0.5
  import -window root "$b"
  differing=$(compare -metric AE -crop "$area" "$a" "$b" null: 2>&1)
  [ "${differing%%.*}" -gt 100 ] 2>/dev/null && echo "ok: $differing pixels of the bars moved" ||
    fail "the animated preview did not move ($differing pixels differ)"
  cp "$b" "$frames/studio-preview-animated.png"
  click_at $(centre_of $animate_demo)
  expect_eventually "Animate demo unchecked" 0 checked $animate_demo

  # On the Music page the widget's play button starts the demo; dragging the cover
  # writes its place and ends the suggested position.
  driver click $music_tab >/dev/null
  click_at $((origin_x + play_x)) $((origin_y + play_y))
  expect_eventually "the play button checked Animate demo" 1 checked $animate_demo
  expect_eq "suggested position before the drag" "$(driver checked $suggested_position)" 1
  xdotool mousemove $((origin_x + from_x)) $((origin_y + from_y)) mousedown 1 sleep 0.3 \
    mousemove $((origin_x + from_x - preview_w / 10)) $((origin_y + from_y + preview_h / 10)) sleep 0.3 \
    mousemove $((origin_x + from_x - preview_w / 5)) $((origin_y + from_y + preview_h / 5)) sleep 0.3 mouseup 1
  expect_text "Cover X after dragging" $cover_x "$want_x"
  expect_text "Cover Y after dragging" $cover_y "$want_y"
  expect_eq "suggested position after the drag" "$(driver checked $suggested_position)" 0
  close_studio
}

e2e_run_scenario apply_to_engine apply_starts_engine apply_invalid_draft apply_real_engine style_drafts no_data_folder \
  preview
