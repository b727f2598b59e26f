#!/usr/bin/env bash
# End-to-end scenarios of OrvelWallpaper.exe under Wine, driven from outside with the
# test tools. Each scenario gets its own copy of a clean Wine prefix (so its own data
# folder, registry and wineserver) and its own X display, and leaves no process behind.
#   engine_e2e.sh BUILD_DIR template     makes the clean prefix the scenarios copy
#   engine_e2e.sh BUILD_DIR SCENARIO     runs one scenario (names at the bottom)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/tools/e2e_common.sh"
e2e_init "$1" "$2"
work="$build/tests/engine/e2e"
extension_id=$(sed -n 's/.*webAudioExtensionId = "\(.*\)";/\1/p' "$build/generated/orvel/build_config.h")

# The command tail of the first start a marker program recorded.
marker_tail() { head -n 1 "$1" | cut -f 1 | tr -d '\r'; }

e2e_template_step "$work" "$scenario"
e2e_scenario_step "$work" "$scenario"
cp "$build/engine/OrvelWallpaper.exe" "$tools/markers/OrvelSettings.exe" "$tools/markers/OrvelUpdate.exe" "$dir/app/"
case "$scenario" in
  # Attaching needs frame pacing, which Wine's swap chains lack: the test-paced build.
  desktop_layer | composition_layout | web_audio) cp "$build/tests/engine/test-pacing/OrvelWallpaper.exe" "$dir/app/" ;;
esac
trap 'e2e_stop "$prefix"' EXIT

# A private display of a size no default matches, so the engine's reply must read it.
screen_width=1366
screen_height=768
screen_pixels=$(((screen_height << 16) | screen_width))
e2e_start_display "$dir" "${screen_width}x${screen_height}" || exit 1

app_exe=$(win_path "$dir/app/OrvelWallpaper.exe")
studio_marker="$dir/app/OrvelSettings.exe.runs.txt"
data_folder=$(e2e_data_folder "$prefix")
# The same folder as the engine names it.
data_folder_win=$(e2e_data_folder_win "$prefix")

# How long a program may take to end beyond what it promises, on a loaded machine (there
# a Wine program's start alone takes 1-2 s): hang guards of the promises, not schedules.
close_wait_ms=5000                   # closing waits at most 5 s for a background pass
close_limit_ms=$((close_wait_ms + 15000))
restore_wait_ms=30000                # --restore waits 30 s for a shell that does not answer
restore_limit_ms=$((30000 + 20000))
start_limit_ms=20000                 # a start that is refused or hands over, from its start
box_limit_ms=15000                   # an end after a dismissed message box, from the dismissal
# The engine's callers and how long each waits for an answer: a second engine's liveness
# probe, the studio's status asks, the browser host's hello. A check of answering asks
# with the caller's own time-out and flags, a few times a second apart: a busy moment on
# a loaded machine is no fault, an engine that misses every try is.
probe_budget=(150 abortifhung)
status_budget=(55 abortifhung)
hello_budget=(500 block+abortifhung)
answer_tries=5

e2e_serve_driver engine "$tools/engine_driver.exe"
# A command that ends other than with 0 fails the scenario; try_driver leaves its exit
# code to the caller, driver_code prints it.
driver() { e2e_driver_checked engine "$@"; }
try_driver() { e2e_driver engine "$@"; }
driver_code() {
  e2e_driver engine "$@" >/dev/null
  echo $?
}
reply() { driver send "OrvelWallpaper.$1" "${2:-0}"; }
# Asks until (reply & MASK) = VALUE: wait_reply NAME MASK VALUE TIMEOUT_MS; prints the
# reply and the milliseconds it took.
wait_reply() { try_driver wait-reply "OrvelWallpaper.$1" "$2" "$3" "$4"; }
# expect_answer WHAT MESSAGE WPARAM TIMEOUT_MS FLAGS REPLY: the engine answers the message
# within a caller's budget, with REPLY.
expect_answer() {
  expect_eq "$1 (within $4 ms, $5)" "$(try_driver ask "OrvelWallpaper.$2" "$3" "$4" "$5" "$answer_tries")" "$6"
}
# expect_hello WHAT SOURCE REPLY: a web-audio hello, answered within the host's budget.
expect_hello() {
  expect_eq "$1 (within ${hello_budget[0]} ms)" \
    "$(try_driver copydata-hello "$2" "${hello_budget[@]}" "$answer_tries")" "$3"
}
# The engine, non-elevated, with the given tail; its exit code.
engine_program() {
  e2e_guarded "the engine" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- "$app_exe" "$@" >/dev/null 2>&1
}
# expect_engine_run WHAT CODE AT_LEAST_MS AT_MOST_MS [TAIL...]: a run that ends by
# itself, with CODE, within those bounds of its start.
expect_engine_run() {
  local what=$1 code=$2 least=$3 most=$4
  shift 4
  e2e_expect_run "$what" "$code" "$least" "$most" engine_program "$@"
}
# Starts the first engine in the background (run "engine"). The control window answers
# before the engine has started: adding the tray icon waits for the shell and answers
# messages meanwhile with the values the engine starts with, a 1920 x 1080 display among
# them. The engine reads the display after that step, so the scenario talks to it once
# it reports this one.
engine_start() {
  e2e_background engine engine_program "$@"
  try_driver wait-window 60000 >/dev/null || { fail "the engine's control window did not appear"; return; }
  local out
  out=$(wait_reply DisplayPixels.v4_2 0xFFFFFFFF "$screen_pixels" 60000) ||
    fail "the engine did not report this display (${screen_width} x ${screen_height}) after starting: $out"
}
# Closes the engine's control window; the engine ends with 0, in time: close_engine
# [AT_LEAST_MS], the wait it must make first (for a background pass that hangs, its 5 s).
close_engine() {
  local from
  e2e_now_ms from
  driver close >/dev/null
  e2e_expect_end "the engine after WM_CLOSE" engine 0 "$from" "${1:-0}" "$close_limit_ms"
}
write_settings() {
  mkdir -p "$data_folder"
  printf "%b" "$1" >"$data_folder/settings.ini"
}
wait_for_run_value() { e2e_wait_for_run_value "$app_exe" "$1"; }
# The fake shell: shell_start LOG STOP [options]; it is up once it logged "ready". Its
# run's process id is in shell_pid.
shell_start() {
  local log=$1 stop=$2 left
  shift 2
  rm -f "$stop"
  e2e_left_ms left
  (e2e_guarded "the fake shell" "$wine_run" "$prefix" "$tools/fake_shell.exe" "$(win_path "$log")" "$(win_path "$stop")" \
    "$left" "$@" >/dev/null 2>&1) &
  shell_pid=$!
  e2e_wait_on "$shell_pid" "the fake shell" "the fake shell did not start" grep -qs ready "$log"
}
shell_stop() {
  touch "$2"
  e2e_wait_on "$shell_pid" "the fake shell" "the fake shell did not stop" grep -qs exit "$1"
}
# Ticks of one event of a shell log, one a line.
shell_ticks() { awk -v event="$2" '$2 == event { print $1 }' "$1"; }
# "ok" when every gap between consecutive ticks on stdin is at least $1 ms.
# The shell stamps a request when it arrives, so on a loaded machine two arrivals can
# sit a little closer than the engine's 3 s; 2.5 s still fails any schedule that retries
# a 750 ms housekeeping tick early.
gaps_at_least() { awk -v min="$1" 'NR > 1 && $1 - last < min { bad = 1 } { last = $1 } END { print bad ? "short" : "ok" }'; }
# The requests of a shell that completed its layer at its N-th request, for the engine's
# 350 ms wait: expect_layer_requests WHAT LOG N. The engine looks for the layer once the
# answer came or its wait ran out. The most it can have waited for the N-th request is
# the "layer" stamp minus that request's <sent> (its time in the shell's queue counts
# too): under 350 ms it was answered in time, found the layer and asked N times; else
# it may have looked first and asked once more, 3 s later.
expect_layer_requests() {
  local what=$1 log=$2 n=$3 waited count
  waited=$(awk '$2 == "request" { sent = $5 } $2 == "layer" { print $1 - sent; exit }' "$log")
  count=$(shell_ticks "$log" request | wc -l)
  if [ -z "$waited" ]; then
    fail "$what: the shell logged no layer"
  elif [ "$waited" -lt 350 ]; then
    expect_eq "$what (answered within $waited ms)" "$count" "$n"
  elif [ "$count" -eq "$n" ] || [ "$count" -eq $((n + 1)) ]; then
    echo "ok: $what = $count (the answer may have come $waited ms after the request)"
  else
    fail "$what: got $count, expected $n or $((n + 1)) (the answer may have come $waited ms after the request)"
  fi
  [ "$count" -lt 2 ] || expect_eq "attempts 3 s apart" "$(shell_ticks "$log" request | gaps_at_least 2500)" ok
}

# Music consent, the fake shell (attach_with_music LOG STOP) and the engine attached to it;
# attach_status gets the status reply and the milliseconds the attach took.
attach_with_music() {
  driver set-dword MusicConsentVersion 1 >/dev/null
  shell_start "$1" "$2"
  engine_start
  attach_status=$(wait_reply BackgroundStatus.v3 0x500 0x100 60000) ||
    fail "not attached and animating at start-up: $attach_status"
}

# The stand-in for the shell's desktop-wallpaper object, registered in this scenario's
# prefix only: fake_wallpaper_register STATE_FILE. The state file lists the monitors;
# the stand-in logs every background it is asked to set to STATE_FILE.log.
wallpaper_class='HKLM\Software\Classes\CLSID\{C2CF3110-460E-4FC1-B9D0-8A1C0C9CC4BD}'
fake_wallpaper_register() {
  e2e_reg add "$wallpaper_class\InprocServer32" /ve /d "$(win_path "$tools/fake_desktop_wallpaper.dll")" /f &&
    e2e_reg add "$wallpaper_class\InprocServer32" /v ThreadingModel /d Apartment /f &&
    e2e_reg add "$wallpaper_class" /v FixtureState /d "$(win_path "$1")" /f ||
    fail "the desktop-wallpaper stand-in was not registered"
}
# fake_wallpaper_state STATE_FILE WALLPAPER [hang]: one monitor, the whole screen.
fake_wallpaper_state() {
  printf 'colour\t0\nmonitor\t%s\t0\t0\t%s\t%s\t%s\n' "$monitor_id" "$screen_width" "$screen_height" "$2" >"$1"
  if [ "${3:-}" == hang ]; then printf 'hang\t1\n' >>"$1"; fi
}
# What the stand-in's monitor shows, and how many backgrounds it was asked to set.
fake_wallpaper_shows() { awk -F '\t' '$1 == "monitor" { print $7 }' "$1" | tr -d '\r'; }
fake_wallpaper_sets() { cat "$1.log" 2>/dev/null | wc -l; }
fake_wallpaper_sets_reach() { [ "$(fake_wallpaper_sets "$1")" -ge "$2" ]; }
monitor_id='\\?\DISPLAY#FAKE0001#4&1a2b3c&0&UID260#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}'
photo_win='C:\photos\lake.jpg'
make_photo() {
  mkdir -p "$prefix/drive_c/photos"
  echo "a photo" >"$prefix/drive_c/photos/lake.jpg"
}
# Width and height fields of a BMP header, as signed numbers.
bmp_size() { od -An -t d4 -j 18 -N 8 "$1" | awk '{ print $1, $2 }'; }
# expect_still STATE_FILE NAME: the stand-in's monitor shows the engine's file NAME.
expect_still() {
  local shows
  shows=$(fake_wallpaper_shows "$1")
  [[ $shows == *"\\OrvelWallpaperPublic\\$2" ]] && echo "ok: $2 set" || fail "the monitor shows '$shows', not $2"
}
# reload_still STATE_FILE SETTINGS SETS NAME: a reload with new settings whose pass makes
# the SETS-th background the stand-in is asked to set, NAME, and reports success.
reload_still() {
  local out
  write_settings "$2"
  expect_eq "reload request" "$(reply ReloadSettings.v4_1 1)" 1
  # The stand-in runs inside the engine.
  e2e_wait_on "${e2e_background_pid[engine]}" "the engine" "background $3 was not set" fake_wallpaper_sets_reach "$1" "$3"
  expect_still "$1" "$4"
  out=$(wait_reply BackgroundStatus.v3 0xFF 3 60000) || fail "the pass did not report success: $out"
}

# --- scenarios ----------------------------------------------------------------------

# Wine runs everything elevated: the engine refuses before it makes anything.
elevated_start_refused() {
  elevated_program() { e2e_guarded "the engine" "$wine_run" "$prefix" "$dir/app/OrvelWallpaper.exe" >/dev/null 2>&1; }
  e2e_expect_run "an elevated start" 1 0 "$start_limit_ms" elevated_program
  [ -d "$data_folder" ] && fail "the data folder was made before the refusal"
}

# First run without settings.ini: runs on defaults and answers every registered message.
answers_status_messages() {
  engine_start
  expect_answer "liveness probe" ReloadSettings.v4_1 0 "${probe_budget[@]}" 1
  expect_eq "reload request" "$(reply ReloadSettings.v4_1 1)" 1
  local palette status stats
  palette=$(reply SessionPalette.v3)
  [[ $palette =~ ^[1-5]$ ]] && echo "ok: session palette $palette" || fail "session palette '$palette'"
  status=$(reply BackgroundStatus.v3)
  if [[ $status =~ ^[0-9]+$ ]] && [ $((status & 0x700)) -eq $((0x400)) ] && [ $((status & 0xFF)) -ge 1 ] &&
    [ $((status & 0xFF)) -le 5 ]; then
    echo "ok: background status $status (detached, Run value written, paused)"
  else
    fail "background status '$status'"
  fi
  [ -n "$(try_driver ask OrvelWallpaper.BackgroundStatus.v3 0 "${status_budget[@]}" "$answer_tries")" ] &&
    echo "ok: the studio's status ask answered within ${status_budget[0]} ms" ||
    fail "the studio's status ask was not answered within ${status_budget[0]} ms in $answer_tries tries"
  stats=$(reply Stats.v3)
  if [[ $stats =~ ^[0-9]+$ ]] && [ $((stats >> 16)) -eq 0 ] && [ $((stats & 0xFFFF)) -ge 2 ]; then
    echo "ok: stats $stats (no frames, refresh $((stats & 0xFFFF)) Hz)"
  else
    fail "stats '$stats'"
  fi
  expect_eq "display pixels" "$(reply DisplayPixels.v4_2)" "$screen_pixels"
  expect_eq "music status of a stopped worker" "$(reply MusicStatus.v5)" 1
  expect_hello "web-audio hello while music is off" 1 0
  [ -d "$data_folder" ] || fail "no data folder"
  [ -f "$data_folder/settings.ini" ] && fail "the engine wrote settings.ini"
  close_engine
}

# A second engine: a plain start opens the studio, "--startup" leaves quietly and
# "--restore" is refused while the first one runs.
second_start() {
  write_settings '[Orvel]\r\nStyle=1\r\nStartWithWindows=1\r\n'
  engine_start
  # Polled: the value is written after the window appears.
  wait_for_run_value 1 && echo "ok: Run value written" || fail "no Run value"

  expect_engine_run "a second plain start" 0 0 "$start_limit_ms"
  if e2e_wait_for_marker_line "$studio_marker"; then
    expect_eq "studio started with" "$(marker_tail "$studio_marker")" ""
  else
    fail "the studio was not started"
  fi
  rm -f "$studio_marker"
  expect_engine_run "a second --startup" 0 0 "$start_limit_ms" --startup
  expect_engine_run "--restore while running" 2 0 "$start_limit_ms" --restore
  [ -f "$studio_marker" ] && fail "--startup or --restore started the studio"
  expect_answer "first engine still answers" ReloadSettings.v4_1 0 "${probe_budget[@]}" 1
  close_engine
}

# The single-instance mutex exists but no engine answers: the second start asks the user
# to exit the earlier engine and does not start the studio.
exit_earlier_message() {
  local stop="$dir/stop-holding" text dismissed
  e2e_hold_mutex 'Local\OrvelWallpaper.SingleInstance' "$stop"
  e2e_background engine engine_program
  text=$(driver dismiss-box 'Orvel Wallpaper' 60000)
  e2e_now_ms dismissed
  expect_eq "message box text" "$text" "Exit the earlier Orvel Wallpaper from its tray menu, then launch this version."
  e2e_expect_end "the engine after its message" engine 0 "$dismissed" 0 "$box_limit_ms"
  [ -f "$studio_marker" ] && fail "the studio was started"
  touch "$stop"
}

# A settings.ini that exists but does not parse stops the start-up with exit code 1.
unparsable_settings() {
  write_settings '[Orvel]\r\nStyle=99\r\n'
  expect_engine_run "a start with an unparsable settings.ini" 1 0 "$start_limit_ms"
  expect_eq "control window after the failed start" "$(driver_code wait-window 0)" 1
}

# The WorkerW layer of the fake shell: the engine attaches at once, pauses and resumes
# with "Pause animation", runs music only while it animates (consent given), detaches
# when the shell goes, and attaches to a new shell no sooner than 3 s after its last try.
desktop_layer() {
  # Measured from the control window. The shell completes its layer at the first
  # request and answers at once (its windows are made ahead), so an engine that waits
  # for the answer before it looks attaches at its first request.
  attach_with_music "$dir/shell1.log" "$dir/stop1"
  echo "ok: attached and animating (status, ms: $attach_status)"
  local out
  expect_eq "surface window" "$(driver surface)" "WorkerW 0 0 $screen_width $screen_height 1 08000020"
  expect_eq "how the engine asked" "$(awk '$2 == "request" { print $3, $4 }' "$dir/shell1.log" | sort -u)" "d 1"
  expect_layer_requests "requests to the first shell" "$dir/shell1.log" 1
  expect_eq "surface made in the layer" "$(awk '$2 == "create" { print $3, $4 }' "$dir/shell1.log")" \
    "OrvelWallpaperSurface 08000020"
  # Wine has no media-session manager: the running worker says so (status 2 + 1, no player).
  out=$(wait_reply MusicStatus.v5 0xFFFFFFFF 3 60000) && echo "ok: music says media sessions are unavailable ($out)" ||
    fail "music status while running: $out"

  driver tray-click right >/dev/null
  driver menu-pick 2 60000 >/dev/null || fail "no tray menu"
  out=$(wait_reply BackgroundStatus.v3 0x500 0x500 60000) || fail "not paused by the user: $out"
  expect_eq "music status while paused" "$(reply MusicStatus.v5)" 1
  driver tray-click right >/dev/null
  driver menu-pick 2 60000 >/dev/null || fail "no tray menu"
  out=$(wait_reply BackgroundStatus.v3 0x500 0x100 60000) || fail "not resumed: $out"
  out=$(wait_reply MusicStatus.v5 0xFFFFFFFF 3 60000) && echo "ok: music runs again ($out)" ||
    fail "music status after resuming: $out"

  shell_stop "$dir/shell1.log" "$dir/stop1"
  out=$(wait_reply BackgroundStatus.v3 0x500 0x400 60000) || fail "still attached after the shell went: $out"
  echo "ok: detached and paused without a shell"

  # The new shell makes its layer only at the second request.
  shell_start "$dir/shell2.log" "$dir/stop2" --layer-from 2
  out=$(wait_reply BackgroundStatus.v3 0x500 0x100 60000) || fail "not attached to the new shell: $out"
  echo "ok: attached to the new shell (status, ms: $out)"
  expect_layer_requests "requests to the new shell" "$dir/shell2.log" 2
  expect_eq "surface window" "$(driver surface)" "WorkerW 0 0 $screen_width $screen_height 1 08000020"
  close_engine
  shell_stop "$dir/shell2.log" "$dir/stop2"
}

# The Progman layer: the surface goes into Progman without a redirection bitmap. Wine
# cannot present through composition, so every attempt fails, 3 s apart.
composition_layout() {
  shell_start "$dir/shell.log" "$dir/stop" --composition
  engine_start
  destroyed_twice() { [ "$(shell_ticks "$dir/shell.log" destroy | wc -l)" -ge 2 ]; }
  e2e_wait_on "$shell_pid" "the fake shell" "no second surface went" destroyed_twice
  expect_eq "surfaces made in Progman" "$(awk '$2 == "create" { print $3, $4 }' "$dir/shell.log" | sort -u)" \
    "OrvelWallpaperSurface 08200020"
  [ "$(shell_ticks "$dir/shell.log" request | wc -l)" -ge 2 ] && echo "ok: attempts repeat" || fail "no second attempt"
  expect_eq "attempts 3 s apart" "$(shell_ticks "$dir/shell.log" request | gaps_at_least 2500)" ok
  expect_eq "detached and paused" "$(($(reply BackgroundStatus.v3) & 0x500))" $((0x400))
  close_engine
  shell_stop "$dir/shell.log" "$dir/stop"
}

# The notification icon: a left click opens the studio (or says where it must be), and
# the menu's "Exit live engine" ends the engine with 0.
tray_menu() {
  engine_start
  driver tray-click left >/dev/null
  if e2e_wait_for_marker_line "$studio_marker"; then
    expect_eq "studio started with" "$(marker_tail "$studio_marker")" ""
  else
    fail "the studio was not started"
  fi
  rm -f "$studio_marker" "$dir/app/OrvelSettings.exe"
  driver tray-click left >/dev/null
  expect_eq "message without the studio" "$(driver dismiss-box 'Orvel Wallpaper' 60000)" \
    "Keep OrvelSettings.exe beside OrvelWallpaper.exe."
  driver tray-click right >/dev/null
  local picked
  try_driver menu-pick 3 60000 >/dev/null || fail "no tray menu"
  e2e_now_ms picked
  e2e_expect_end "the engine after Exit live engine" engine 0 "$picked" 0 "$close_limit_ms"
}

# A reload request after StartWithWindows changed in settings.ini removes or restores
# the Run value; a file that does not parse changes nothing.
reload_run_value() {
  write_settings '[Orvel]\r\nStyle=0\r\nStartWithWindows=1\r\n'
  engine_start
  wait_for_run_value 1 && echo "ok: Run value written" || fail "no Run value at start"
  write_settings '[Orvel]\r\nStyle=0\r\nStartWithWindows=0\r\n'
  expect_eq "reload request" "$(reply ReloadSettings.v4_1 1)" 1
  wait_for_run_value 0 && echo "ok: Run value removed" || fail "Run value still there"
  write_settings '[Orvel]\r\nStyle=0\r\nStartWithWindows=1\r\n'
  expect_eq "reload request" "$(reply ReloadSettings.v4_1 1)" 1
  wait_for_run_value 1 && echo "ok: Run value restored" || fail "Run value not restored"
  write_settings '[Orvel]\r\nStyle=0\r\nStartWithWindows=0\r\nBarCount=999\r\n'
  expect_eq "reload request" "$(reply ReloadSettings.v4_1 1)" 1
  e2e_sleep 2
  wait_for_run_value 1 && echo "ok: an unparsable file changes nothing" || fail "Run value removed by a bad file"
  expect_eq "Run value write reported fine" "$(($(reply BackgroundStatus.v3) & 0x200))" 0
  close_engine
}

# The updater is started with "--background" at the first tick when no stamps exist;
# stamps younger than their intervals hold it back; and the throttle is judged once a
# minute, so a stamp that comes of age between two evaluations waits for the next.
update_schedule() {
  local marker="$dir/app/OrvelUpdate.exe.runs.txt"
  engine_start
  if e2e_wait_for_marker_line "$marker"; then
    expect_eq "updater started with" "$(marker_tail "$marker")" "--background"
  else
    fail "the updater was not started"
  fi
  close_engine
  rm -f "$marker"

  # An attempt 14.5 minutes old comes of age about 30 s after the start: the first
  # evaluation (750 ms after the engine makes its window) finds it too young, and the
  # next one comes a minute after that, so about 60 s after engine_start saw the window.
  driver set-stamp LastPublicUpdateAttempt 870 >/dev/null
  engine_start
  local shown now
  e2e_now_ms shown
  e2e_sleep 45
  if [ -f "$marker" ]; then
    fail "the updater was started before the evaluation a minute after the first"
  else
    until [ -f "$marker" ]; do
      e2e_now_ms now
      [ $((now - shown)) -lt 100000 ] && e2e_in_time || break
      e2e_sleep 0.2
    done
    e2e_now_ms now
    if [ -f "$marker" ]; then
      echo "ok: started at the evaluation a minute after the first ($(((now - shown) / 1000)) s after the window)"
    else
      fail "the updater was not started at the evaluation a minute after the first"
    fi
  fi
  close_engine
  rm -f "$marker"

  # As the updater leaves it: an attempt 14 minutes ago; then one 16 minutes ago after a
  # conclusive check an hour ago.
  local stamps
  for stamps in "LastPublicUpdateAttempt 840" "LastPublicUpdateAttempt 960 LastPublicUpdateCheck 3600"; do
    set -- $stamps
    while [ $# -ge 2 ]; do
      driver set-stamp "$1" "$2" >/dev/null
      shift 2
    done
    engine_start
    e2e_sleep 3
    [ -f "$marker" ] && fail "the updater was started despite the stamps $stamps"
    close_engine
  done
}

# The engine executable as the browser's host, driven through pipes by a test that plays
# the browser and owns the only window of the engine's class in this prefix.
browser_host_mode() {
  local out="$dir/browser_host_wine_test.out"
  e2e_guarded "the host-mode test" "$wine_run" "$prefix" "$build/tests/music/browser_host_wine_test.exe" >"$out" 2>&1
  local rc=$?
  tr -d '\r' <"$out"
  expect_eq "exit code of the host-mode test" "$rc" 0
}

# A browser tab's levels through a host process of this engine's executable: the music
# status turns to web audio and back after the silence window, a pause past the drop time
# ends the host, and hosts or senders of another executable are refused.
web_audio() {
  attach_with_music "$dir/shell.log" "$dir/stop"
  local out
  [ $(($(reply MusicStatus.v5) & 0xFFFF)) -ge 2 ] && echo "ok: music input runs" || fail "music input stopped"
  expect_hello "a hello from another program" 3 0

  standin() {
    e2e_guarded "the browser stand-in" "$wine_run" "$prefix" "$tools/browser_standin.exe" "$tools/run-nonelevated.exe" \
      "$@" | tr -d '\r'
  }
  out=$(standin "$app_exe" 3 play)
  local rc=$?
  echo "$out"
  expect_eq "exit code of the browser stand-in" "$rc" 0
  grep -q FAIL <<<"$out" && fail "the browser stand-in reported a failure"

  mkdir -p "$dir/other"
  cp "$dir/app/OrvelWallpaper.exe" "$dir/other/"
  expect_eq "a host from another copy of the executable" "$(standin "$(win_path "$dir/other/OrvelWallpaper.exe")" 1 greet)" \
    "exit 1"
  expect_eq "a host named in other letters" "$(standin "${app_exe,,}" 2 greet)" "ready exit 0"
  close_engine
  shell_stop "$dir/shell.log" "$dir/stop"
}

# "Set up web audio" (a stand-in of the studio beside the engine, in a folder named with
# non-ASCII letters) writes the manifest and the browser's key only with consent; the
# engine's "--restore" removes both.
browser_host_registration() {
  local folder="$dir/M\u00fcsik \u97f3\u697d"
  folder=$(printf '%b' "$folder")
  mkdir -p "$folder"
  cp "$dir/app/OrvelWallpaper.exe" "$folder/"
  cp "$tools/browser_host_setup.exe" "$folder/OrvelSettings.exe"
  local manifest="$data_folder/OrvelBrowserHost.json"
  local key='HKCU\Software\Microsoft\Edge\NativeMessagingHosts\com.orvelwallpaper.browser'
  setup() { e2e_guarded "the web-audio set-up" "$wine_run" "$prefix" "$folder/OrvelSettings.exe" >/dev/null 2>&1; }
  # The key's default value, "(absent)" once reg.exe said there is no key.
  key_value() {
    local out rc
    out=$(e2e_reg_query "$key" /ve)
    rc=$?
    case $rc in
      0) sed -n 's/.*REG_SZ *//p' <<<"$out" ;;
      1) echo "(absent)" ;;
      *) echo "(not read)" ;;
    esac
  }

  e2e_expect_run "the set-up without consent" 1 0 "$start_limit_ms" setup
  [ -e "$manifest" ] && fail "a manifest was written without consent"
  expect_eq "key without consent" "$(key_value)" "(absent)"

  driver set-dword MusicConsentVersion 1 >/dev/null
  e2e_expect_run "the set-up with consent" 0 0 "$start_limit_ms" setup
  local engine_path
  engine_path=$(win_path "$folder/OrvelWallpaper.exe")
  printf '%s' "{\"name\":\"com.orvelwallpaper.browser\",\"description\":\"Orvel Wallpaper local media\",\"type\":\"stdio\",\"path\":\"${engine_path//\\/\\\\}\",\"allowed_origins\":[\"chrome-extension://$extension_id/\"]}" \
    >"$dir/expected-manifest.json"
  if cmp -s "$manifest" "$dir/expected-manifest.json"; then
    echo "ok: manifest $(cat "$manifest")"
  else
    fail "manifest: '$(cat "$manifest" 2>/dev/null)'"
  fi
  expect_eq "key value" "$(key_value)" "$data_folder_win\\OrvelBrowserHost.json"

  # Without the desktop-wallpaper object the backgrounds are not restored: exit code 1.
  expect_engine_run "--restore" 1 0 "$restore_limit_ms" --restore
  [ -e "$manifest" ] && fail "--restore left the manifest"
  expect_eq "key after --restore" "$(key_value)" "(absent)"
}

# The still background: "--restore" before the engine ever set one leaves the photo;
# the engine's first pass sets wallpaper-a.bmp at the screen's size and reports it; a
# reload with a new design sets wallpaper-b.bmp; turning the live wallpaper off and on
# restores the photo and sets a still frame again; "--restore" puts the photo back and
# removes the Run value.
background_pass() {
  local state="$dir/shell-state.txt" out
  make_photo
  fake_wallpaper_state "$state" "$photo_win"
  fake_wallpaper_register "$state"
  expect_engine_run "--restore with nothing to restore" 0 0 "$restore_limit_ms" --restore
  expect_eq "backgrounds set by it" "$(fake_wallpaper_sets "$state")" 0

  write_settings '[Orvel]\r\nStyle=0\r\nStartWithWindows=1\r\n'
  engine_start
  out=$(wait_reply BackgroundStatus.v3 0xFF 3 60000) || fail "no still background set: $out"
  echo "ok: the first pass set the still background (status, ms: $out)"
  local still_a="$data_folder/wallpaper-a.bmp"
  [ -f "$still_a" ] || fail "no wallpaper-a.bmp"
  expect_eq "still frame's width and height" "$(bmp_size "$still_a")" "$screen_width -$screen_height"
  expect_eq "still frame's file size" "$(stat -c %s "$still_a")" $((54 + 4 * screen_width * screen_height))
  expect_still "$state" wallpaper-a.bmp
  [ "$(find "$data_folder" -name 'previous-*.txt' | wc -l)" -eq 1 ] && echo "ok: one previous-background record" ||
    fail "no previous-background record"
  reload_still "$state" '[Orvel]\r\nStyle=5\r\nStartWithWindows=1\r\n' 2 wallpaper-b.bmp

  # Turning the live wallpaper off puts the photo back; turning it on sets a still frame again.
  write_settings '[Orvel]\r\nStyle=5\r\nEnabled=0\r\nStartWithWindows=1\r\n'
  expect_eq "reload request" "$(reply ReloadSettings.v4_1 1)" 1
  out=$(wait_reply BackgroundStatus.v3 0xFF 4 60000) || fail "no restore when turned off: $out"
  expect_eq "background while turned off" "$(fake_wallpaper_shows "$state")" "$photo_win"
  reload_still "$state" '[Orvel]\r\nStyle=5\r\nStartWithWindows=1\r\n' 4 wallpaper-a.bmp
  close_engine

  wait_for_run_value 1 || fail "no Run value before --restore"
  expect_engine_run "--restore" 0 0 "$restore_limit_ms" --restore
  expect_eq "background after --restore" "$(fake_wallpaper_shows "$state")" "$photo_win"
  wait_for_run_value 0 && echo "ok: Run value removed" || fail "Run value still there"
}

# "--restore" reports failure: without the desktop-wallpaper object, when the monitor
# shows the engine's file but its record is missing, and when the shell never answers
# (after its 30 s, not before and not much later). An engine whose pass is stuck in that
# shell still ends when it is closed, within the 5 s it waits for a pass.
restore_failures() {
  local state="$dir/shell-state.txt"
  expect_engine_run "--restore without the desktop-wallpaper object" 1 0 "$restore_limit_ms" --restore

  mkdir -p "$data_folder"
  echo "a still frame" >"$data_folder/wallpaper-a.bmp"
  local still_a_win="$data_folder_win\\wallpaper-a.bmp"
  fake_wallpaper_state "$state" "$still_a_win"
  fake_wallpaper_register "$state"
  expect_engine_run "--restore without a record" 1 0 "$restore_limit_ms" --restore
  expect_eq "the engine's file stays" "$(fake_wallpaper_shows "$state")" "$still_a_win"
  expect_eq "backgrounds set" "$(fake_wallpaper_sets "$state")" 0

  fake_wallpaper_state "$state" "$still_a_win" hang
  expect_engine_run "--restore with a hung shell" 1 "$restore_wait_ms" "$restore_limit_ms" --restore

  rm -f "$state.hung"
  engine_start
  e2e_wait_on "${e2e_background_pid[engine]}" "the engine" "the engine's first pass did not reach the shell" \
    test -f "$state.hung"
  # The pass never gives up, so the engine waits its whole 5 s for it, and no longer.
  close_engine "$close_wait_ms"
}

# Every file and folder under the data folder with the MD5 of each file's bytes.
data_folder_contents() { (cd "$data_folder" && find . -type d | sort && find . -type f -print0 | sort -z | xargs -0 md5sum); }

# Temporaries left by atomic writes that ended before their rename: the start removes one
# of each kind the programs write in the data folder and its pack library, and leaves the
# user's files, a pack and names that only look like leftovers as they were.
leftover_temporaries() {
  local guid='{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}' library="$data_folder/Wallpapers" name path
  mkdir -p "$library" "$data_folder/wallpaper-a.bmp.$guid.tmp"
  local kept=("$data_folder/notes.tmp" "$data_folder/notes.txt" "$data_folder/settings.ini.tmp"
    "$data_folder/notes.txt.$guid.tmp" "$data_folder/settings.ini.${guid,,}.tmp" "$data_folder/Night.orvel.$guid.tmp"
    "$data_folder/wallpaper-a.bmp.$guid.tmp/inside.txt" "$library/Night Sky.orvel" "$library/settings.ini.$guid.tmp")
  for path in "${kept[@]}"; do printf 'kept %s\n' "${path##*/}" >"$path"; done
  data_folder_contents >"$dir/before.txt"
  local leftovers=("$library/Night Sky.orvel.$guid.tmp" "$library/Loud.ORVEL.$guid.tmp")
  for name in settings.ini style-drafts.ini update-host.txt OrvelBrowserHost.json update-ready.exe wallpaper-b.bmp \
    previous-650880130429808042.txt previous-650880130429808042.txt.bmp; do
    leftovers+=("$data_folder/$name.$guid.tmp")
  done
  for path in "${leftovers[@]}"; do printf 'left over\n' >"$path"; done

  engine_start
  for path in "${leftovers[@]}"; do [ -e "$path" ] && fail "still there: ${path#"$data_folder/"}"; done
  data_folder_contents >"$dir/after.txt"
  if cmp -s "$dir/before.txt" "$dir/after.txt"; then
    echo "ok: ${#leftovers[@]} leftovers removed, everything else as it was"
  else
    fail "the data folder changed otherwise: $(diff "$dir/before.txt" "$dir/after.txt" | tr '\n' ' ')"
  fi
  close_engine
}

e2e_run_scenario elevated_start_refused answers_status_messages second_start exit_earlier_message unparsable_settings \
  desktop_layer composition_layout tray_menu reload_run_value update_schedule background_pass \
  restore_failures browser_host_mode web_audio browser_host_registration leftover_temporaries
