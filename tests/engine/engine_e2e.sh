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

e2e_serve_driver engine "$tools/engine_driver.exe"
driver() { e2e_driver engine "$@"; }
driver_code() {
  e2e_driver engine "$@" >/dev/null
  echo $?
}
reply() { driver send "OrvelWallpaper.$1" "${2:-0}"; }
# Asks until (reply & MASK) = VALUE: wait_reply NAME MASK VALUE TIMEOUT_MS; prints the
# reply and the milliseconds it took.
wait_reply() { driver wait-reply "OrvelWallpaper.$1" "$2" "$3" "$4"; }
# Runs the engine non-elevated with the given tail and prints its exit code.
engine_run() {
  e2e_guarded "the engine" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- "$app_exe" "$@" >/dev/null 2>&1
  echo $?
}
# Starts the first engine in the background; its exit code lands in engine.rc. The control
# window answers before the engine has started: adding the tray icon waits for the shell
# and answers messages meanwhile with the values the engine starts with, a 1920 x 1080
# display among them. The engine reads the display after that step, so the scenario talks
# to it once it reports this one.
engine_start() {
  e2e_background engine engine_run "$@"
  driver wait-window 60000 >/dev/null || { fail "the engine's control window did not appear"; return; }
  local out
  out=$(wait_reply DisplayPixels.v4_2 0xFFFFFFFF "$screen_pixels" 60000) ||
    fail "the engine did not report this display (${screen_width} x ${screen_height}) after starting: $out"
}
engine_exit_code() { e2e_exit_code engine; }
# Closes the engine's control window; the engine ends with 0.
close_engine() {
  driver close >/dev/null
  expect_eq "exit code after WM_CLOSE" "$(engine_exit_code)" 0
}
wait_for_file() {
  until [ -f "$1" ]; do
    e2e_in_time || return 1
    sleep 0.1
  done
}
write_settings() {
  mkdir -p "$data_folder"
  printf "%b" "$1" >"$data_folder/settings.ini"
}
run_value() {
  timeout 60 "$wine_run" "$prefix" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' \
    /v OrvelWallpaper 2>/dev/null | tr -d '\r'
}
# Polls until the Run value is present (want=1) or gone (want=0).
wait_for_run_value() {
  while e2e_in_time; do
    if [[ $(run_value) == *"\"$app_exe\" --startup"* ]]; then [ "$1" == 1 ] && return 0; else [ "$1" == 0 ] && return 0; fi
    sleep 0.3
  done
  return 1
}
# The fake shell: shell_start LOG STOP [options]; it is up once it logged "ready".
shell_start() {
  local log=$1 stop=$2
  shift 2
  rm -f "$stop"
  (e2e_guarded "the fake shell" "$wine_run" "$prefix" "$tools/fake_shell.exe" "$(win_path "$log")" "$(win_path "$stop")" \
    $(($(e2e_guard_left) * 1000)) "$@" >/dev/null 2>&1) &
  while e2e_in_time; do grep -q ready "$log" 2>/dev/null && return 0; sleep 0.05; done
  fail "the fake shell did not start"
}
shell_stop() {
  touch "$2"
  while e2e_in_time; do grep -q exit "$1" 2>/dev/null && return 0; sleep 0.05; done
  fail "the fake shell did not stop"
}
# Ticks of one event of a shell log, one a line.
shell_ticks() { awk -v event="$2" '$2 == event { print $1 }' "$1"; }
# "ok" when every gap between consecutive ticks on stdin is at least $1 ms.
# The shell stamps a request when it arrives, so on a loaded machine two arrivals can
# sit a little closer than the engine's 3 s; 2.5 s still fails any schedule that retries
# a 750 ms housekeeping tick early.
gaps_at_least() { awk -v min="$1" 'NR > 1 && $1 - last < min { bad = 1 } { last = $1 } END { print bad ? "short" : "ok" }'; }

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
  local reg=(timeout 60 "$wine_run" "$prefix" reg add)
  "${reg[@]}" "$wallpaper_class\InprocServer32" /ve /d "$(win_path "$tools/fake_desktop_wallpaper.dll")" /f \
    >/dev/null 2>&1 &&
    "${reg[@]}" "$wallpaper_class\InprocServer32" /v ThreadingModel /d Apartment /f >/dev/null 2>&1 &&
    "${reg[@]}" "$wallpaper_class" /v FixtureState /d "$(win_path "$1")" /f >/dev/null 2>&1 ||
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
  while e2e_in_time; do [ "$(fake_wallpaper_sets "$1")" -ge "$3" ] && break; sleep 0.2; done
  expect_still "$1" "$4"
  out=$(wait_reply BackgroundStatus.v3 0xFF 3 60000) || fail "the pass did not report success: $out"
}

# --- scenarios ----------------------------------------------------------------------

# Wine runs everything elevated: the engine refuses before it makes anything.
elevated_start_refused() {
  local rc
  e2e_guarded "the engine" "$wine_run" "$prefix" "$dir/app/OrvelWallpaper.exe" >/dev/null 2>&1
  rc=$?
  expect_eq "exit code of an elevated start" "$rc" 1
  [ -d "$data_folder" ] && fail "the data folder was made before the refusal"
}

# First run without settings.ini: runs on defaults and answers every registered message.
answers_status_messages() {
  engine_start
  expect_eq "liveness probe" "$(reply ReloadSettings.v4_1 0)" 1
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
  stats=$(reply Stats.v3)
  if [[ $stats =~ ^[0-9]+$ ]] && [ $((stats >> 16)) -eq 0 ] && [ $((stats & 0xFFFF)) -ge 2 ]; then
    echo "ok: stats $stats (no frames, refresh $((stats & 0xFFFF)) Hz)"
  else
    fail "stats '$stats'"
  fi
  expect_eq "display pixels" "$(reply DisplayPixels.v4_2)" "$screen_pixels"
  expect_eq "music status of a stopped worker" "$(reply MusicStatus.v5)" 1
  expect_eq "web-audio hello while music is off" "$(driver copydata-hello 1)" 0
  [ -d "$data_folder" ] || fail "no data folder"
  [ -f "$data_folder/settings.ini" ] && fail "the engine wrote settings.ini"
  close_engine
}

# A second engine: a plain start opens the studio, "--startup" leaves quietly and
# "--restore" is refused while the first one runs.
second_start() {
  write_settings '[Orvel]\r\nStyle=1\r\nStartWithWindows=1\r\n'
  engine_start
  # Polled: the value is written after the window appears, and a loaded Wine now and
  # then fails to start reg.exe at all.
  if wait_for_run_value 1; then echo "ok: Run value written"; else fail "Run value: '$(run_value)'"; fi

  expect_eq "exit code of a second plain start" "$(engine_run)" 0
  if e2e_wait_for_marker_line "$studio_marker"; then
    expect_eq "studio started with" "$(marker_tail "$studio_marker")" ""
  else
    fail "the studio was not started"
  fi
  rm -f "$studio_marker"
  expect_eq "exit code of a second --startup" "$(engine_run --startup)" 0
  expect_eq "exit code of --restore while running" "$(engine_run --restore)" 2
  [ -f "$studio_marker" ] && fail "--startup or --restore started the studio"
  expect_eq "first engine still answers" "$(reply ReloadSettings.v4_1 0)" 1
  close_engine
}

# The single-instance mutex exists but no engine answers: the second start asks the user
# to exit the earlier engine and does not start the studio.
exit_earlier_message() {
  local stop="$dir/stop-holding"
  e2e_start_holder "$dir/holder.out" e2e_guarded "the mutex holder" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- \
    "$tools/engine_driver.exe" hold-mutex 'Local\OrvelWallpaper.SingleInstance' "$(win_path "$stop")" \
    $(($(e2e_guard_left) * 1000)) ||
    fail "the mutex holder did not start"
  e2e_background engine engine_run
  expect_eq "message box text" "$(driver dismiss-box 'Orvel Wallpaper' 60000)" \
    "Exit the earlier Orvel Wallpaper from its tray menu, then launch this version."
  expect_eq "exit code after the message" "$(engine_exit_code)" 0
  [ -f "$studio_marker" ] && fail "the studio was started"
  touch "$stop"
}

# A settings.ini that exists but does not parse stops the start-up with exit code 1.
unparsable_settings() {
  write_settings '[Orvel]\r\nStyle=99\r\n'
  expect_eq "exit code with an unparsable settings.ini" "$(engine_run)" 1
  expect_eq "control window after the failed start" "$(driver_code wait-window 0)" 1
}

# The WorkerW layer of the fake shell: the engine attaches at once, pauses and resumes
# with "Pause animation", runs music only while it animates (consent given), detaches
# when the shell goes, and attaches to a new shell no sooner than 3 s after its last try.
desktop_layer() {
  # Measured from the control window. The shell answers at once (its windows are made
  # ahead), so a single request to it shows the attach came from start-up and not from
  # a later retry; a shell that took longer than the engine's 350 ms wait gets asked
  # again after 3 s.
  attach_with_music "$dir/shell1.log" "$dir/stop1"
  echo "ok: attached and animating (status, ms: $attach_status)"
  local out answer_ms
  expect_eq "surface window" "$(driver surface)" "WorkerW 0 0 $screen_width $screen_height 1 08000020"
  expect_eq "how the engine asked" "$(awk '$2 == "request" { print $3, $4 }' "$dir/shell1.log" | sort -u)" "d 1"
  answer_ms=$(awk '$2 == "request" && !first { first = $1 } $2 == "layer" { print $1 - first; exit }' "$dir/shell1.log")
  if [ "${answer_ms:-0}" -lt 350 ]; then
    expect_eq "requests to the first shell (answered in $answer_ms ms)" \
      "$(shell_ticks "$dir/shell1.log" request | wc -l)" 1
  else
    expect_eq "requests to the first shell after an answer of $answer_ms ms" \
      "$(shell_ticks "$dir/shell1.log" request | wc -l)" 2
    expect_eq "attempts 3 s apart" "$(shell_ticks "$dir/shell1.log" request | gaps_at_least 2500)" ok
  fi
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
  expect_eq "requests to the new shell" "$(shell_ticks "$dir/shell2.log" request | wc -l)" 2
  expect_eq "attempts 3 s apart" "$(shell_ticks "$dir/shell2.log" request | gaps_at_least 2500)" ok
  expect_eq "surface window" "$(driver surface)" "WorkerW 0 0 $screen_width $screen_height 1 08000020"
  close_engine
  shell_stop "$dir/shell2.log" "$dir/stop2"
}

# The Progman layer: the surface goes into Progman without a redirection bitmap. Wine
# cannot present through composition, so every attempt fails, 3 s apart.
composition_layout() {
  shell_start "$dir/shell.log" "$dir/stop" --composition
  engine_start
  while e2e_in_time; do [ "$(shell_ticks "$dir/shell.log" destroy | wc -l)" -ge 2 ] && break; sleep 0.1; done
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
  driver menu-pick 3 60000 >/dev/null || fail "no tray menu"
  expect_eq "exit code after Exit live engine" "$(engine_exit_code)" 0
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
  sleep 2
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
  driver set-stamp LastPublicUpdateAttempt 870 >/dev/null || fail "stamp not written"
  engine_start
  local shown=$SECONDS
  sleep 45
  if [ -f "$marker" ]; then
    fail "the updater was started before the evaluation a minute after the first"
  else
    while [ ! -f "$marker" ] && [ $((SECONDS - shown)) -lt 100 ]; do sleep 0.2; done
    if [ -f "$marker" ]; then
      echo "ok: started at the evaluation a minute after the first ($((SECONDS - shown)) s after the window)"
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
      driver set-stamp "$1" "$2" >/dev/null || fail "stamp $1 not written"
      shift 2
    done
    engine_start
    sleep 3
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
  expect_eq "a hello from another program" "$(driver copydata-hello 3)" 0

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
  setup() {
    e2e_guarded "the web-audio set-up" "$wine_run" "$prefix" "$folder/OrvelSettings.exe" >/dev/null 2>&1
    echo $?
  }
  key_value() { timeout 60 "$wine_run" "$prefix" reg query "$key" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }

  expect_eq "set-up without consent" "$(setup)" 1
  [ -e "$manifest" ] && fail "a manifest was written without consent"
  expect_eq "key without consent" "$(key_value)" ""

  driver set-dword MusicConsentVersion 1 >/dev/null
  expect_eq "set-up with consent" "$(setup)" 0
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

  engine_run --restore >/dev/null
  [ -e "$manifest" ] && fail "--restore left the manifest"
  expect_eq "key after --restore" "$(key_value)" ""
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
  expect_eq "exit code of --restore with nothing to restore" "$(engine_run --restore)" 0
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
  expect_eq "exit code of --restore" "$(engine_run --restore)" 0
  expect_eq "background after --restore" "$(fake_wallpaper_shows "$state")" "$photo_win"
  wait_for_run_value 0 && echo "ok: Run value removed" || fail "Run value still there"
}

# "--restore" reports failure: without the desktop-wallpaper object, when the monitor
# shows the engine's file but its record is missing, and when the shell never answers
# (after the time limit, not never). An engine whose pass is stuck in that shell still
# ends when it is closed.
restore_failures() {
  local state="$dir/shell-state.txt" start elapsed
  expect_eq "exit code of --restore without the desktop-wallpaper object" "$(engine_run --restore)" 1

  mkdir -p "$data_folder"
  echo "a still frame" >"$data_folder/wallpaper-a.bmp"
  local still_a_win="$data_folder_win\\wallpaper-a.bmp"
  fake_wallpaper_state "$state" "$still_a_win"
  fake_wallpaper_register "$state"
  expect_eq "exit code of --restore without a record" "$(engine_run --restore)" 1
  expect_eq "the engine's file stays" "$(fake_wallpaper_shows "$state")" "$still_a_win"
  expect_eq "backgrounds set" "$(fake_wallpaper_sets "$state")" 0

  fake_wallpaper_state "$state" "$still_a_win" hang
  start=$(date +%s)
  expect_eq "exit code of --restore with a hung shell" "$(engine_run --restore)" 1
  elapsed=$(($(date +%s) - start))
  [ "$elapsed" -ge 30 ] && echo "ok: gave up after $elapsed s" || fail "gave up after $elapsed s, before its 30 s"

  rm -f "$state.hung"
  engine_start
  wait_for_file "$state.hung" || fail "the engine's first pass did not reach the shell"
  close_engine
}

e2e_run_scenario elevated_start_refused answers_status_messages second_start exit_earlier_message unparsable_settings \
  desktop_layer composition_layout tray_menu reload_run_value update_schedule background_pass \
  restore_failures browser_host_mode web_audio browser_host_registration
