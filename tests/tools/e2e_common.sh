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
# True until the guard's deadline: the bound of every wait for a state a check needs.
e2e_in_time() { [ "$SECONDS" -le "$e2e_deadline" ]; }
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
  while e2e_in_time; do [ -s "$dir/display" ] && break; sleep 0.05; done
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
  e2e_start_drivers
}

# Ends the prefix's processes, so that Wine reads its registry anew (the DPI), and holds
# its desktop again.
e2e_restart_wine() {
  e2e_stop_drivers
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
      e2e_check_drivers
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
  until [ -f "$dir/$1.rc" ]; do
    e2e_in_time || { echo "still running"; return; }
    sleep 0.1
  done
  cat "$dir/$1.rc"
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
  while e2e_in_time; do
    grep -q held "$out" 2>/dev/null && return 0
    kill -0 "$e2e_holder_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# --- served drivers -------------------------------------------------------------------
# The scenarios work the programs with the driver programs. Starting a Wine process takes
# a second or more on a loaded machine, so each driver runs once per scenario, as
# "DRIVER.exe serve", and takes its commands over a pipe: a line of NUL-separated
# arguments in; the command's output, a NUL and "exit CODE" out (see driver_support.h).
#   e2e_serve_driver NAME EXE   the scenario talks to EXE as NAME; it starts once the
#                               prefix's desktop is held (now, if it is) and again after
#                               e2e_restart_wine, and stops in e2e_stop
#   e2e_driver NAME ARGS...     one command, as a one-shot run of the driver gave it: its
#                               output without CRs (its error text stays in
#                               NAME-driver.err) and its exit code
# A command has e2e_driver_reply_s to answer: more than the longest wait a command is
# given (60 s), well under a scenario's time limit. A driver that ends or does not answer
# in time is stopped and fails the scenario; its later commands end at once with 124,
# the code of a one-shot run that timed out.
e2e_driver_reply_s=90
declare -A e2e_driver_exe=() e2e_driver_to=() e2e_driver_from=() e2e_driver_pid=()
e2e_desktop_held=0

e2e_serve_driver() {  # NAME EXE
  e2e_driver_exe[$1]=$2
  [ "$e2e_desktop_held" == 1 ] && e2e_start_driver "$1"
}
e2e_start_drivers() {
  local name
  e2e_desktop_held=1
  for name in "${!e2e_driver_exe[@]}"; do e2e_start_driver "$name"; done
}
e2e_start_driver() {
  local name=$1 pipes="$dir/$1-driver" to from
  rm -f "$pipes.in" "$pipes.out" "$pipes.dead"
  mkfifo "$pipes.in" "$pipes.out"
  # Opened for reading too, so that opening never waits and a command written after the
  # driver ended raises no SIGPIPE: its end shows as the end of its output.
  exec {to}<>"$pipes.in"
  # Without the pipes' other ends, so that it sees the end of its input once they close.
  (
    for fd in "$to" "${e2e_driver_to[@]}" "${e2e_driver_from[@]}"; do exec {fd}>&-; done
    exec "$wine_run" "$prefix" "${e2e_driver_exe[$name]}" serve <"$pipes.in" >"$pipes.out" 2>>"$pipes.err"
  ) &
  e2e_driver_pid[$name]=$!
  exec {from}<"$pipes.out"
  e2e_driver_to[$name]=$to
  e2e_driver_from[$name]=$from
}
e2e_stop_drivers() {
  local name
  for name in "${!e2e_driver_to[@]}"; do
    exec {e2e_driver_to[$name]}>&- {e2e_driver_from[$name]}<&-
  done
  e2e_driver_to=()
  e2e_driver_from=()
}

# Writes one command and reads its whole reply before printing it, so that a caller
# reading only the first line (read ... < <(e2e_driver ...)) leaves no reply half read.
e2e_driver() {  # NAME ARGS...
  local name=$1 body code arg end_line=$'^exit ([0-9]+)\r?$'
  shift
  [ -e "$dir/$name-driver.dead" ] && return 124
  if [ -z "${e2e_driver_to[$name]-}" ]; then
    e2e_driver_failed "$name" "$*" "was not started"
    return 124
  fi
  for arg in "$@"; do
    [[ "$arg" == *$'\n'* ]] && { echo "e2e_driver: no line breaks in an argument: $name $*" >&2; return 2; }
  done
  {
    printf '%s' "${1-}"
    [ $# -gt 1 ] && printf '\0%s' "${@:2}"
    printf '\n'
  } >&"${e2e_driver_to[$name]}"
  if ! IFS= read -r -d '' -t "$e2e_driver_reply_s" -u "${e2e_driver_from[$name]}" body ||
    ! IFS= read -r -t "$e2e_driver_reply_s" -u "${e2e_driver_from[$name]}" code || ! [[ "$code" =~ $end_line ]]; then
    e2e_driver_failed "$name" "$*" "stopped answering"
    return 124
  fi
  printf '%s' "${body//$'\r'/}"
  return "${BASH_REMATCH[1]}"
}

# Called in the scenario's shell or in a command substitution: the failure is noted in
# a file, which e2e_check_drivers counts once the scenario has run.
e2e_driver_failed() {  # NAME COMMAND WHAT
  local what="the $1 driver $3 (at: $2)"
  touch "$dir/$1-driver.dead"
  [ -n "${e2e_driver_pid[$1]-}" ] && kill "${e2e_driver_pid[$1]}" 2>/dev/null
  echo "$what" >>"$dir/drivers.failed"
  echo "FAIL: $what" >&2
}
e2e_check_drivers() {
  local line
  [ -f "$dir/drivers.failed" ] || return 0
  while IFS= read -r line; do fail "$line"; done <"$dir/drivers.failed"
}

# Ends the scenario's Wine processes and display; keeps the prefix of a failed scenario.
e2e_stop() {
  local prefix=$1
  e2e_stop_drivers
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
# when none came by the guard's deadline. e2e_wait_for_marker_line RUNS_FILE
e2e_wait_for_marker_line() {
  until [ "$(tail -c 1 "$1" 2>/dev/null | wc -l)" -eq 1 ]; do
    e2e_in_time || return 1
    sleep 0.1
  done
}
