#!/usr/bin/env bash
# The updater's test build under Wine against the tests' loopback HTTPS server, with TLS
# and certificate checks on. Each scenario gets its own copy of a clean Wine prefix that
# trusts the test CA, its own X display and, where the system allows it, its own network
# namespace with nothing but loopback; otherwise it uses the host's loopback addresses,
# one build tree at a time. Only loopback addresses are ever served or asked.
#   updater_e2e.sh BUILD_DIR template     makes the clean prefix the scenarios copy
#   updater_e2e.sh BUILD_DIR SCENARIO     runs one scenario (names at the bottom)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/tools/e2e_common.sh"
e2e_init "$1" "$2"
here="$root/tests/updater"
keys="$build/tests/updater/keys"
work="$build/tests/updater/e2e"
updater_build="$build/tests/updater/loopback/OrvelUpdate.exe"

e2e_template_step "$work" "$scenario"

# A network namespace of our own: port 443 is ours and nothing leaves the machine. Wine
# creates sockets in its wineserver, so the prefix's wineserver starts inside it too.
if [ "${3:-}" != --private-network ]; then
  if unshare -n true 2>/dev/null; then
    ORVEL_E2E_DEADLINE_MS=$e2e_deadline_ms exec unshare -n "$0" "$1" "$2" --private-network
  fi
  echo "no private network namespace: using the host's loopback, one build tree at a time"
  exec 8>/tmp/orvel-updater-loopback-443.lock
  flock -w 900 8 || { echo "port 443 stayed busy"; exit 1; }
else
  ip link set lo up || { echo "cannot bring up loopback"; exit 1; }
fi

e2e_scenario_step "$work" "$scenario"
app="$dir/app"
mkdir -p "$dir/release"
cp "$updater_build" "$app/"
cp "$keys/signing.pub.b64" "$app/test-signing-key.txt"

server_pid=
server_process=
stop_all() {
  [ -n "$server_process" ] && kill "$server_process" 2>/dev/null
  e2e_stop "$prefix"
}
trap stop_all EXIT

# How long the updater may take to end, on a loaded machine (there a Wine program's start
# alone takes 1-2 s): hang guards, not schedules. It promises no wait of its own.
start_limit_ms=20000   # a run refused or not due, from its start
box_limit_ms=15000     # an end after its last message box, from the dismissal

e2e_serve_driver engine "$tools/engine_driver.exe"
e2e_serve_driver update "$tools/update_driver.exe"
e2e_start_display "$dir" 1024x768 || exit 1

data_folder=$(e2e_data_folder "$prefix")
log="$dir/requests.log"

# A command that ends other than with 0 fails the scenario.
driver() { e2e_driver_checked engine "$@"; }
update_driver() { e2e_driver_checked update "$@"; }
stamp_age() { update_driver stamp "LastPublicUpdate$1"; }
# "fresh" for a stamp written in the last two minutes, else what it is.
stamp_state() {
  local age
  age=$(stamp_age "$1")
  if [[ $age =~ ^-?[0-9]+$ ]] && [ "$age" -ge 0 ] && [ "$age" -le 120 ]; then echo fresh; else echo "$age"; fi
}
# As the engine's schedule would find them: an attempt long ago and no recent check.
stamps_long_ago() {
  driver set-stamp LastPublicUpdateAttempt 172800 >/dev/null
  driver set-stamp LastPublicUpdateCheck 172800 >/dev/null
}
# The updater, non-elevated; its exit code.
updater_program() {
  e2e_guarded "the updater" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- \
    "$(win_path "$app/OrvelUpdate.exe")" "$@" >/dev/null 2>&1
}
# Runs it and prints its exit code.
updater_run() {
  updater_program "$@"
  echo $?
}
# expect_quick_run WHAT CODE [ARGS...]: a run that is refused or not due ends at once.
expect_quick_run() {
  local what=$1 code=$2
  shift 2
  e2e_expect_run "$what" "$code" 0 "$start_limit_ms" updater_program "$@"
}
# Starts it in the background (run "updater") for a run whose message boxes the test
# answers.
updater_start() { e2e_background updater updater_program "$@"; }
# Prints the next box's text and presses OK or Cancel; the moment it was dismissed goes
# to box.dismissed, for the updater's end after its last box.
answer_box() {
  local dismissed
  driver dismiss-box "Orvel Wallpaper updates" 60000 "${1:-ok}"
  e2e_now_ms dismissed
  echo "$dismissed" >"$dir/box.dismissed"
}
# expect_end_after_box WHAT CODE: the run ends with CODE once its last box is dismissed.
expect_end_after_box() {
  e2e_expect_end "$1" updater "$2" "$(<"$dir/box.dismissed")" 0 "$box_limit_ms"
}

write_data_file() {
  mkdir -p "$data_folder"
  printf "%b" "$2" >"$data_folder/$1"
}
settings() { write_data_file settings.ini "[Orvel]\r\nStyle=0\r\nCheckForUpdates=$1\r\nInstallUpdates=$2\r\n"; }
github_channel() { write_data_file update-host.txt '\r\n'; }

# The release as the test CA's server publishes it on the GitHub channel of the test
# build (repository orvel-tests/loopback on "localhost"), whose links lead to the
# download hosts as the real service's do: release VERSION PATCH_FILE [SERVED_PATCH_FILE]
release() {
  local version=$1 patch=$2 served=${3:-$2}
  local size digest
  size=$(stat -c %s "$patch")
  digest=$(sha256sum "$patch" | cut -d' ' -f1)
  printf 'com.orvelwallpaper.windows/stable/x64/v1\n%s\n%s\n%s\n' "$version" "$size" "$digest" \
    >"$dir/release/manifest.txt"
  openssl dgst -sha256 -sign "$keys/signing.pem" -out "$dir/release/manifest.sig" "$dir/release/manifest.txt"
  local repo=/orvel-tests/loopback/releases
  cat >"$dir/routes.json" <<JSON
{
  "$repo/latest/download/orvel-update-v1.txt": [{"status": 302, "location": "https://127.0.0.1/assets/manifest"}],
  "$repo/download/$version/orvel-update-v1.sig": [{"status": 302, "location": "https://127.0.0.2/assets/signature"}],
  "$repo/download/$version/orvel-windows-x64-patch.exe": [{"status": 302, "location": "https://127.0.0.1/assets/patch"}],
  "/assets/manifest": [{"status": 200, "body_file": "$dir/release/manifest.txt"}],
  "/assets/signature": [{"status": 200, "body_file": "$dir/release/manifest.sig"}],
  "/assets/patch": [{"status": 200, "body_file": "$served"}]
}
JSON
}
no_release() { echo '{}' >"$dir/routes.json"; }

# The server reads its routes at start: server_start after release or no_release.
# It runs under the guard and for the time left; its own process id (in the ready file)
# is registered for the reaper.
server_start() {
  local left
  [ -n "$server_pid" ] && server_stop
  rm -f "$dir/server.ready"
  e2e_left_ms left
  (e2e_guarded "the HTTPS server" /usr/bin/python3 "$here/loopback_https_server.py" --routes "$dir/routes.json" \
    --log "${1:-$log}" --ready "$dir/server.ready" \
    --listen "127.0.0.1,$keys/server.pem,$keys/server.key" --listen "127.0.0.2,$keys/server.pem,$keys/server.key" \
    --listen "::1,$keys/server.pem,$keys/server.key" --listen "127.0.0.3,$keys/stranger.pem,$keys/stranger.key" \
    --lifetime "$((left / 1000))" --stop-file "$dir/server.stop" >"$dir/server.out" 2>&1) &
  server_pid=$!
  if e2e_wait_on "$server_pid" "the HTTPS server" "the HTTPS server did not start" test -s "$dir/server.ready"; then
    server_process=$(head -n 1 "$dir/server.ready")
    e2e_register "$server_process"
  else
    cat "$dir/server.out"
  fi
}
server_stop() {
  touch "$dir/server.stop"
  wait "$server_pid" 2>/dev/null
  server_pid=
  server_process=
  rm -f "$dir/server.stop"
}
# The paths asked so far, one a line: read from the server's log, so only while it still
# runs (a server that ended logs nothing more).
asked() {
  if [ -n "$server_pid" ] && ! kill -0 "$server_pid" 2>/dev/null; then
    e2e_fail_later "the HTTPS server ended before its log was read"
  fi
  [ -f "$log" ] && cut -d' ' -f2 "$log"
}
asked_count() { asked | wc -l; }
# The marker program serves as the installer: it records how it was started. Its whole
# command line: the saved installer's path in quotes, then the silent switch.
installer_command_line() { head -n 1 "$data_folder/update-ready.exe.runs.txt" 2>/dev/null | cut -f 3 | tr -d '\r'; }
installer_expected="\"$(e2e_data_folder_win "$prefix")\\update-ready.exe\" /S"
wait_for_installer() { e2e_wait_for_marker_line "$data_folder/update-ready.exe.runs.txt"; }

update_driver trust-root "$(win_path "$keys/ca.der")" >/dev/null || { echo "cannot trust the test CA"; exit 1; }
marker="$tools/markers/OrvelUpdate.exe"

# --- scenarios ----------------------------------------------------------------------

# The downloader's own tests (https_download_wine_test) against download_routes.json.
downloads() {
  local tests_log="$build/tests/updater/downloads/requests.log"
  mkdir -p "$(dirname "$tests_log")"
  rm -f "$tests_log"
  cp "$here/download_routes.json" "$dir/routes.json"
  server_start "$tests_log"
  e2e_guarded "the download tests" "$wine_run" "$prefix" "$build/tests/updater/https_download_wine_test.exe" ||
    fail "download tests"
}

# A newer signed build is downloaded through the release service's redirects, saved as
# update-ready.exe, checked again and started with /S; the run exits 0 at once.
background_install() {
  settings 1 1
  github_channel
  release v0.1.7 "$marker"
  server_start
  expect_eq "exit code" "$(updater_run --background)" 0
  wait_for_installer || fail "the installer was not started"
  expect_eq "installer started with" "$(installer_command_line)" "$installer_expected"
  cmp -s "$marker" "$data_folder/update-ready.exe" && echo "ok: saved installer is the verified build" ||
    fail "saved installer differs"
  expect_eq "attempt stamp" "$(stamp_state Attempt)" fresh
  expect_eq "check stamp" "$(stamp_age Check)" none
  expect_eq "paths asked" "$(asked | tr '\n' ' ')" \
    "/orvel-tests/loopback/releases/latest/download/orvel-update-v1.txt /assets/manifest \
/orvel-tests/loopback/releases/download/v0.1.7/orvel-update-v1.sig /assets/signature \
/orvel-tests/loopback/releases/download/v0.1.7/orvel-windows-x64-patch.exe /assets/patch "
  expect_eq "hosts asked" "$(cut -d' ' -f1 "$log" | sort -u | tr '\n' ' ')" "127.0.0.1 127.0.0.2 localhost "

  # The attempt was just stamped: the next background run is not due.
  expect_quick_run "a run 15 minutes too early" 0 --background
  expect_eq "requests after it" "$(asked_count)" 6
}

# Checks switched off or installs not allowed: no download of the installer; only a
# conclusive answer stamps the check.
background_switches() {
  github_channel
  release v0.1.7 "$marker"
  server_start
  settings 0 1
  expect_quick_run "a run with checks off" 0 --background
  expect_eq "requests with checks off" "$(asked_count)" 0
  expect_eq "attempt stamp with checks off" "$(stamp_age Attempt)" none

  settings 1 0
  expect_eq "exit code with installs off" "$(updater_run --background)" 0
  expect_eq "check stamp with installs off" "$(stamp_state Check)" fresh
  expect_eq "requests with installs off" "$(asked_count)" 4
  [ -e "$data_folder/update-ready.exe" ] && fail "an installer was saved"

  # Not the exact switch: an interactive run, which asks.
  settings 1 1
  updater_start --Background
  expect_eq "question of a run with another switch" "$(answer_box cancel)" \
    "A verified Orvel update is available (v0.1.7). Close Orvel Studio to save your work, then choose OK to install it."
  expect_end_after_box "the run after Cancel" 0
  expect_eq "requests after Cancel" "$(asked_count)" 8
}

# An installer one byte off the signed hash: refused, nothing saved or started, nothing
# left in the data folder; the check is stamped so that background runs do not fetch it
# again every 15 minutes.
tampered_installer() {
  settings 1 1
  github_channel
  cp "$marker" "$dir/release/tampered.exe"
  printf '\x00' | dd of="$dir/release/tampered.exe" bs=1 seek=4000 conv=notrunc status=none
  release v0.1.7 "$marker" "$dir/release/tampered.exe"
  server_start
  expect_eq "exit code" "$(updater_run --background)" 1
  expect_eq "data folder" "$(ls "$data_folder" | tr '\n' ' ')" "settings.ini update-host.txt "
  expect_eq "check stamp" "$(stamp_state Check)" fresh
  expect_eq "requests" "$(asked_count)" 6
  stamps_long_ago
  driver set-stamp LastPublicUpdateCheck 3600 >/dev/null
  expect_quick_run "a run an hour later" 0 --background
  expect_eq "requests an hour later" "$(asked_count)" 6

  # Interactive: the same refusal, in words.
  updater_start
  answer_box ok >/dev/null
  expect_eq "refusal" "$(answer_box)" "The downloaded patch did not match the publisher's signature."
  expect_end_after_box "the run after the refusal" 1
  expect_eq "data folder" "$(ls "$data_folder" | tr '\n' ' ')" "settings.ini update-host.txt "
}

# The same version and a missing manifest are conclusive: the check is stamped.
conclusive_answers() {
  settings 1 1
  github_channel
  release v0.1.6 "$marker"
  server_start
  expect_eq "exit code with the same version" "$(updater_run --background)" 0
  expect_eq "check stamp with the same version" "$(stamp_state Check)" fresh
  expect_eq "requests with the same version" "$(asked_count)" 4

  stamps_long_ago
  no_release
  server_start
  expect_eq "exit code without a manifest" "$(updater_run --background)" 0
  expect_eq "check stamp without a manifest" "$(stamp_state Check)" fresh
  expect_eq "requests without a manifest" "$(asked_count)" 5
  updater_start
  expect_eq "message without a manifest" "$(answer_box)" "No signed update manifest is available on GitHub."
  expect_end_after_box "the run after its message" 0
}

# Started from the studio: every outcome in a message box.
interactive_boxes() {
  settings 0 0  # interactive runs ignore both switches
  github_channel
  release v0.1.6 "$marker"
  server_start
  updater_start
  expect_eq "up to date" "$(answer_box)" "Orvel is up to date."
  expect_end_after_box "the run after its message" 0

  release v0.1.7 "$marker"
  server_start
  local stop="$dir/stop-studio" left
  e2e_left_ms left
  e2e_start_holder "the studio window's holder" "$dir/studio.out" "$wine_run" "$prefix" \
    "$tools/update_driver.exe" hold-window OrvelWallpaperStudioWindow "$(win_path "$stop")" "$left"
  local studio=$e2e_holder_pid
  updater_start
  answer_box ok >/dev/null
  expect_eq "OK with the studio open" "$(answer_box)" "Close Orvel Studio before installing the update."
  expect_end_after_box "the run after its refusal" 1
  touch "$stop"
  wait "$studio"
  asked | grep -q patch && fail "the installer was downloaded with the studio open"

  updater_start
  expect_eq "question" "$(answer_box ok)" \
    "A verified Orvel update is available (v0.1.7). Close Orvel Studio to save your work, then choose OK to install it."
  expect_end_after_box "the run after OK" 0
  wait_for_installer || fail "the installer was not started"
  expect_eq "installer started with" "$(installer_command_line)" "$installer_expected"

  write_data_file update-host.txt 'orvel.pages.dev/stable\r\n'
  updater_start
  expect_eq "a host with a path" "$(answer_box)" "Enter a valid Cloudflare Pages URL in Orvel Studio under System."
  expect_end_after_box "the run after its message" 1
}

# One run at a time, and no run at all with an elevated token.
single_instance() {
  settings 1 1
  github_channel
  no_release
  server_start
  local stop="$dir/stop-holding"
  e2e_hold_mutex 'Local\OrvelWallpaper.PublicUpdate' "$stop"
  updater_start
  expect_eq "second interactive run" "$(answer_box)" "An update check is already in progress."
  expect_end_after_box "the second interactive run after its message" 1
  # Silent: a box would keep it running until its bound.
  expect_quick_run "a second background run" 1 --background
  touch "$stop"
  expect_eq "requests" "$(asked_count)" 0

  elevated_program() { e2e_guarded "the updater" "$wine_run" "$prefix" "$app/OrvelUpdate.exe" --background >/dev/null 2>&1; }
  e2e_expect_run "an elevated start" 1 0 "$start_limit_ms" elevated_program
  expect_eq "attempt stamp after the elevated start" "$(stamp_age Attempt)" none
}

e2e_run_scenario downloads background_install background_switches tampered_installer conclusive_answers \
  interactive_boxes single_instance
