# Shared by the end-to-end scripts: checks that count failures, the clean Wine prefix
# the scenarios copy, and a private X display.
# shellcheck shell=bash

e2e_wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/wine-run

# The arguments every scenario script takes: e2e_init BUILD_DIR SCENARIO sets $build,
# $scenario, $tools (the test tools' folder) and $wine_run.
e2e_init() {
  build=$(cd "$1" && pwd)
  scenario=$2
  tools="$build/tests/tools"
  wine_run=$e2e_wine_run
  e2e_deadline=$((SECONDS + ${ORVEL_E2E_TIMEOUT:-300} - e2e_guard_margin))
  e2e_main_pid=$$
  trap e2e_guard_stopped TERM
}

# The hang guard of the programs a scenario starts: they may run until shortly before
# ctest's timeout of the scenario (ORVEL_E2E_TIMEOUT), which leaves the margin for
# reporting and cleaning up. A program the guard stops ends the scenario at once, since
# no later step can pass without it.
e2e_guard_margin=30
e2e_guard_left() {
  local left=$((e2e_deadline - SECONDS))
  echo $((left > 1 ? left : 1))
}
# e2e_guarded WHAT COMMAND... runs COMMAND under the guard and returns its exit code.
e2e_guarded() {
  local what=$1 started=$SECONDS rc
  shift
  timeout "$(e2e_guard_left)" "$@"
  rc=$?
  if [ "$rc" -eq 124 ]; then
    echo "$what was stopped by the guard after $((SECONDS - started)) s" >"$dir/guard-stopped"
    # The scenario's other Wine processes (a driver waiting for this program) end too,
    # so that the scenario's script gets to the signal without waiting on them.
    WINEPREFIX=$prefix "$e2e_wineserver" -k >/dev/null 2>&1
    kill -TERM "$e2e_main_pid" 2>/dev/null
  fi
  return "$rc"
}
e2e_guard_stopped() {
  fail "$(cat "$dir/guard-stopped" 2>/dev/null || echo "the scenario was stopped")"
  exit 1
}
e2e_wineserver=/usr/lib/wine/wineserver

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_eq() {  # what actual expected
  if [ "$2" == "$3" ]; then echo "ok: $1 = $2"; else fail "$1: got '$2', expected '$3'"; fi
}

# A Windows path of a host path, for arguments our programs read.
win_path() { printf 'Z:%s' "${1//\//\\}"; }

# Makes the clean prefix once per build tree; scenarios only read it.
e2e_make_template() {
  local template=$1
  [ -f "$template/.orvel-ready" ] && return 0
  rm -rf "$template" "$template.lock"
  mkdir -p "$(dirname "$template")"
  "$e2e_wine_run" "$template" cmd /c exit 0 >/dev/null 2>&1
  WINEPREFIX=$template "$e2e_wineserver" -w
  [ -f "$template/.orvel-ready" ] || { echo "no prefix made"; return 1; }
}

# The two steps every scenario script starts with. e2e_template_step WORK SCENARIO sets
# $template and, for the scenario named "template", makes the clean prefix and exits.
# e2e_scenario_step WORK SCENARIO sets $dir and $prefix: a fresh folder with app/ and
# the scenario's own copy of the clean prefix.
e2e_template_step() {
  template="$1/template-prefix"
  if [ "$2" == template ]; then
    e2e_make_template "$template"
    exit
  fi
}
e2e_scenario_step() {
  dir="$1/$2"
  prefix="$dir/prefix"
  rm -rf "$dir"
  mkdir -p "$dir/app"
  e2e_copy_prefix "$template" "$prefix" || exit 1
}

# A scenario's own prefix: the system folder's libraries are only read, so they are
# linked, and the rest (registry, profile) is copied, so that no scenario can change
# the clean prefix or another scenario's.
e2e_copy_prefix() {
  local template=$1 prefix=$2
  mkdir -p "$prefix"
  tar -C "$template" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$prefix" -xf - || return 1
  cp -al "$template/drive_c/windows/system32" "$prefix/drive_c/windows/system32"
}

# Starts a private Xvfb of the given size, exports DISPLAY and starts the prefix's desktop
# on it; the Xvfb's process id is in e2e_xvfb_pid. e2e_start_display DIR WIDTHxHEIGHT
e2e_xvfb_pid=
e2e_start_display() {
  local dir=$1 size=$2
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  e2e_xvfb_pid=$!
  for _ in $(seq 1 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n 1 "$dir/display")"
  e2e_hold_desktop
}

# Starts the prefix's desktop and keeps a program on it until the prefix's processes
# end: Wine closes a desktop one second after its last program ends, and a program
# starting in that second can create no window.
e2e_hold_desktop() {
  rm -f "$dir/desktop-holder.out"
  e2e_start_holder "$dir/desktop-holder.out" "$wine_run" "$prefix" "$tools/engine_driver.exe" hold-desktop 3600000 ||
    { echo "the prefix's desktop did not start"; return 1; }
}

# Ends the prefix's processes, so that Wine reads its registry anew (the DPI), and holds
# its desktop again.
e2e_restart_wine() {
  WINEPREFIX=$prefix "$e2e_wineserver" -k
  WINEPREFIX=$prefix "$e2e_wineserver" -w
  e2e_hold_desktop
}

# The last step of a scenario script: runs the scenario when it is one of the names
# given and exits with its outcome. e2e_run_scenario NAME...
e2e_run_scenario() {
  local name
  for name in "$@"; do
    if [ "$name" == "$scenario" ]; then
      "$scenario"
      [ "$failures" -eq 0 ] && echo "PASS: $scenario"
      exit $((failures > 0))
    fi
  done
  echo "unknown scenario $scenario"
  exit 2
}

# Runs COMMAND... in the background; its exit code lands in $dir/NAME.rc.
# e2e_background NAME COMMAND...
e2e_background() {
  local rc="$dir/$1.rc"
  shift
  rm -f "$rc"
  ("$@" >"$rc.tmp" && mv "$rc.tmp" "$rc") &
}
# Prints the exit code of an e2e_background run once it ends. The run is a guarded
# program, so it ends by the guard's deadline at the latest; "still running" after that.
# e2e_exit_code NAME
e2e_exit_code() {
  while [ "$SECONDS" -le "$e2e_deadline" ]; do
    [ -f "$dir/$1.rc" ] && { cat "$dir/$1.rc"; return; }
    sleep 0.1
  done
  echo "still running"
}

# Runs a driver's hold-... command, which prints "held" once it holds, in the background
# with its output in OUT, and waits until it holds (false once the holder has ended or
# the guard's deadline has passed); its process id is in e2e_holder_pid.
# e2e_start_holder OUT COMMAND...
e2e_holder_pid=
e2e_start_holder() {
  local out=$1
  shift
  ("$@" >"$out" 2>&1) &
  e2e_holder_pid=$!
  while [ "$SECONDS" -le "$e2e_deadline" ]; do
    grep -q held "$out" 2>/dev/null && return 0
    kill -0 "$e2e_holder_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Ends the scenario's Wine processes and display; keeps the prefix of a failed scenario.
e2e_stop() {
  local prefix=$1
  WINEPREFIX=$prefix "$e2e_wineserver" -k >/dev/null 2>&1
  WINEPREFIX=$prefix "$e2e_wineserver" -w >/dev/null 2>&1
  [ -n "$e2e_xvfb_pid" ] && kill "$e2e_xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ "$failures" -eq 0 ] && rm -rf "$prefix"
}

# The data folder of the prefix's user.
e2e_data_folder() {
  local users="$1/drive_c/users"
  printf '%s/AppData/Local/OrvelWallpaperPublic' "$(find "$users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)"
}
# The same folder as the programs name it. e2e_data_folder_win PREFIX
e2e_data_folder_win() {
  local user
  user=$(basename "$(dirname "$(dirname "$(dirname "$(e2e_data_folder "$1")")")")")
  printf 'C:\\users\\%s\\AppData\\Local\\OrvelWallpaperPublic' "$user"
}

# Waits until a marker program's runs file ends with a whole line: the marker creates
# the file before it writes its line, so a file that exists may still be empty. False
# when none came within SECONDS (90 unless given), a guard against a hang.
# e2e_wait_for_marker_line RUNS_FILE [SECONDS]
e2e_wait_for_marker_line() {
  local deadline=$((SECONDS + ${2:-90}))
  until [ "$(tail -c 1 "$1" 2>/dev/null | wc -l)" -eq 1 ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
