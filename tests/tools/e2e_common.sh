# Shared by the end-to-end scripts: the scenario's clock and the guard of everything it
# starts, checks that count failures, the clean Wine prefix the scenarios copy, a private
# X display, the served drivers and the registry reader.
# shellcheck shell=bash

e2e_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
e2e_wine_run=$e2e_root/scripts/wine-run
source "$e2e_root/scripts/lib/wine.sh"
e2e_wineserver=$orvel_wineserver

# --- the scenario's clock ---------------------------------------------------------------
# One deadline bounds a scenario: ctest's timeout of it (ORVEL_E2E_TIMEOUT) less a margin
# for reporting and cleaning up. Every program the scenario starts runs under the guard
# until then, every driver command is given the time left, and every wait for a state
# ends there. A script that runs itself again (in a namespace of its own) passes the
# deadline on in ORVEL_E2E_DEADLINE_MS.
e2e_guard_margin=30

# e2e_now_ms VAR: the wall clock in milliseconds, without starting a process.
e2e_now_ms() {
  local us=${EPOCHREALTIME/[.,]/}
  printf -v "$1" '%s' $((10#$us / 1000))
}

# The arguments every scenario script takes: e2e_init BUILD_DIR SCENARIO sets $build,
# $scenario, $tools (the test tools' folder), $wine_run and the deadline.
e2e_init() {
  local now
  build=$(cd "$1" && pwd)
  scenario=$2
  tools="$build/tests/tools"
  wine_run=$e2e_wine_run
  e2e_now_ms now
  e2e_deadline_ms=${ORVEL_E2E_DEADLINE_MS:-$((now + (${ORVEL_E2E_TIMEOUT:-300} - e2e_guard_margin) * 1000))}
  e2e_main_pid=$$
  trap e2e_guard_stopped TERM
}

# e2e_left_ms VAR: the milliseconds to the deadline, 0 once it has passed.
e2e_left_ms() {
  local now
  e2e_now_ms now
  printf -v "$1" '%s' $((e2e_deadline_ms > now ? e2e_deadline_ms - now : 0))
}
# True until the deadline: the bound of every wait for a state a check needs.
e2e_in_time() {
  local now
  e2e_now_ms now
  [ "$now" -le "$e2e_deadline_ms" ]
}
# e2e_sleep SECONDS: a pause that a TERM cuts short (a sleep in the foreground would hold
# the scenario's TERM handler back until it ends).
e2e_sleep() {
  sleep "$1" &
  wait $!
}

# e2e_guarded WHAT COMMAND... runs COMMAND under the guard and returns its exit code: at
# the deadline it gets TERM, and KILL 5 s later. A program the guard stops ends the
# scenario at once, since no later step can pass without it; the scenario then says which
# program it was.
e2e_guarded() {
  local what=$1 started left limit rc now
  shift
  e2e_now_ms started
  e2e_left_ms left
  [ "$left" -lt 1000 ] && left=1000
  printf -v limit '%d.%03d' $((left / 1000)) $((left % 1000))
  timeout -k 5 "$limit" "$@"
  rc=$?
  e2e_now_ms now
  # 124: stopped by TERM; 137: KILL, when it came from the guard (wineserver -k also
  # ends Wine programs with KILL).
  if [ "$rc" -eq 124 ] || { [ "$rc" -eq 137 ] && [ $((now - started)) -ge "$left" ]; }; then
    echo "$what was stopped by the guard after $(((now - started) / 1000)) s" >>"$dir/guard-stopped"
    # The scenario's other Wine processes (a driver waiting for this program) end too,
    # so that the scenario's script gets to the signal without waiting on them.
    WINEPREFIX=$prefix "$e2e_wineserver" -k >/dev/null 2>&1
    kill -TERM "$e2e_main_pid" 2>/dev/null
  fi
  return "$rc"
}
e2e_guard_stopped() {
  local line
  if [ -s "$dir/guard-stopped" ]; then
    while IFS= read -r line; do fail "$line"; done <"$dir/guard-stopped"
  else
    fail "the scenario was stopped"
  fi
  e2e_abort
}
# Ends the scenario now, as failed: a later step cannot pass after this one.
e2e_abort() {
  e2e_count_later_failures
  exit 1
}

# --- checks --------------------------------------------------------------------------------
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_eq() {  # what actual expected
  if [ "$2" == "$3" ]; then echo "ok: $1 = $2"; else fail "$1: got '$2', expected '$3'"; fi
}
# A failure found in a command substitution or a pipeline, whose count would be lost
# with its subshell: it is noted in a file, which the scenario counts once it has run.
e2e_fail_later() {
  echo "$*" >>"$dir/failures.later"
  echo "FAIL: $*" >&2
}
e2e_count_later_failures() {
  local line
  [ -f "$dir/failures.later" ] || return 0
  while IFS= read -r line; do fail "$line"; done <"$dir/failures.later"
  rm -f "$dir/failures.later"
}

# e2e_expect_took WHAT ELAPSED_MS AT_LEAST_MS AT_MOST_MS: a time a program promises, held
# on both sides (an AT_LEAST_MS of 0: no wait is promised).
e2e_expect_took() {
  if [ "$3" -gt 0 ] && [ "$2" -lt "$3" ]; then
    fail "$1 after $2 ms, before its $3 ms"
  elif [ "$2" -gt "$4" ]; then
    fail "$1 after $2 ms, more than $4 ms"
  else
    echo "ok: $1 after $2 ms (at least $3, at most $4)"
  fi
}

# A Windows path of a host path, for arguments our programs read.
win_path() { printf 'Z:%s' "${1//\//\\}"; }

# --- the prefix ---------------------------------------------------------------------------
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
# e2e_scenario_step WORK SCENARIO sets $dir and $prefix: a folder of this run's own in
# WORK/SCENARIO, with app/ and the scenario's own copy of the clean prefix, whose processes
# the reaper ends with the scenario.
e2e_template_step() {
  template="$1/template-prefix"
  if [ "$2" == template ]; then
    e2e_make_template "$template"
    exit
  fi
}
e2e_scenario_step() {
  e2e_make_run_folder "$1/$2" || exit 1
  prefix="$dir/prefix"
  echo "the scenario's folder: $dir"
  mkdir -p "$dir/app"
  e2e_start_reaper
  e2e_remove_ended_runs "$1/$2"
  e2e_copy_prefix "$template" "$prefix" || exit 1
}

# Each run of a scenario has a folder of its own (run.XXXXXX), so that the clean-up of a
# run that has ended (its reaper, which may come late) reaches nothing of the next run of
# the same scenario, or of a run that another ctest started at the same time. A run's
# folder is locked (run.lock) from before it gets its name until the run's reaper has
# ended; a later run removes only the folders of runs whose lock is free, and keeps the
# latest, a failed one's prefix with it, for a look. e2e_make_run_folder BASE sets $dir
# and e2e_run_lock, the descriptor of the lock that the reaper takes over.
e2e_run_lock=
e2e_make_run_folder() {
  local base=$1 fresh
  mkdir -p "$base" && fresh=$(mktemp -d "$base/.new.XXXXXX") || return 1
  exec {e2e_run_lock}>"$fresh/run.lock"
  flock -n "$e2e_run_lock" || { echo "could not lock the run's folder $fresh"; return 1; }
  dir="$base/run.${fresh##*.}"
  mv -T "$fresh" "$dir" || { echo "could not name the run's folder $dir"; return 1; }
}
e2e_remove_ended_runs() {
  local run
  for run in "$1"/run.*; do
    [ "$run" == "$dir" ] || [ ! -d "$run" ] && continue
    flock -n "$run/run.lock" rm -rf "$run" 2>/dev/null
  done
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

# Everything a scenario starts ends with it, also when ctest kills it at its timeout:
# ctest kills the script's process tree with KILL, so no trap of the script runs, and
# Wine starts the prefix's Windows programs detached from that tree. The reaper, started
# detached so that ctest's kill misses it, waits for the script to end, then kills the
# processes the scenario registered (e2e_register) and ends the prefix's Wine processes.
# It holds the run's lock until it is done; the script lets go of its own hold, so that
# no program it starts holds the lock after it.
e2e_start_reaper() {
  (setsid "$e2e_root/tests/tools/e2e_reaper.sh" "$e2e_main_pid" "$dir" "$prefix" "$e2e_wineserver" "$e2e_run_lock" \
    </dev/null >/dev/null 2>&1 &)
  exec {e2e_run_lock}>&-
}
# e2e_register PID: a process of the scenario's that is no Wine program (its display,
# its HTTPS server), for the reaper; noted with its start time, so that a pid the system
# has given to another process since is left alone.
e2e_register() {
  local stat
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 0
  read -ra stat <<<"${stat##*) }"
  echo "$1 ${stat[19]}" >>"$dir/reap.pids"
}

# --- waiting --------------------------------------------------------------------------------
# e2e_wait_on PRODUCER_PID NAME WHAT COMMAND...: waits until COMMAND holds, for a state
# that the process PRODUCER_PID (NAME: "the fake shell") makes. True once it holds; a
# failure that says WHAT did not happen, and why, once the producer has ended without it
# or the deadline has passed.
e2e_wait_on() {
  local pid=$1 name=$2 what=$3
  shift 3
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      "$@" && return 0
      fail "$what: $name ended"
      return 1
    fi
    if ! e2e_in_time; then
      fail "$what by the deadline"
      return 1
    fi
    e2e_sleep 0.1
  done
}

# --- the display ---------------------------------------------------------------------------
# e2e_start_display DIR WIDTHxHEIGHT starts a private Xvfb of that size (e2e_start_x)
# and the prefix's desktop on it.
e2e_start_display() {
  e2e_start_x "$@" && e2e_hold_desktop
}

# e2e_start_x DIR WIDTHxHEIGHT starts a private Xvfb of that size and exports DISPLAY; its
# process id is in e2e_xvfb_pid.
#
# The display's number is picked here. Xvfb -displayfd alone takes the first number whose
# abstract socket it can bind, and takes no lock file; but abstract sockets belong to a
# network namespace, so in the updater's private namespaces it would take a number that a
# server elsewhere holds, and bind over the socket file in /tmp/.X11-unix that every
# namespace shares. A number is a scenario's while its Xvfb holds the number's lock in
# e2e_display_locks, a folder every namespace and every build tree sees; the lock ends
# with the server, however it ends. A number whose X lock file names a running process
# (an X server started with a number of its own) is passed over too.
e2e_display_locks=/tmp/orvel-x-displays
e2e_display_first=100
e2e_display_count=400
e2e_xvfb_pid=
e2e_start_x() {
  local dir=$1 size=$2 n lock fd
  mkdir -p -m 1777 "$e2e_display_locks"
  for ((n = e2e_display_first; n < e2e_display_first + e2e_display_count; n++)); do
    e2e_x_server_runs "$n" && continue
    lock="$e2e_display_locks/$n.lock"
    [ -e "$lock" ] || : >>"$lock"
    exec {fd}<"$lock" || continue
    if ! flock -n "$fd"; then
      exec {fd}<&-
      continue
    fi
    rm -f "$dir/display"
    # The Xvfb keeps the lock, in the descriptor it inherits, for as long as it runs.
    Xvfb ":$n" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>"$dir/xvfb.err" &
    e2e_xvfb_pid=$!
    exec {fd}<&-
    e2e_register "$e2e_xvfb_pid"
    # Ready once it has written its number; ended without: a server without a lock holds
    # the number in this namespace.
    until [ -s "$dir/display" ]; do
      kill -0 "$e2e_xvfb_pid" 2>/dev/null || break
      e2e_in_time || { fail "the display did not start by the deadline"; return 1; }
      e2e_sleep 0.1
    done
    if [ -s "$dir/display" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    wait "$e2e_xvfb_pid" 2>/dev/null
  done
  e2e_xvfb_pid=
  fail "the display did not start: no number from $e2e_display_first to $((n - 1)) was free ($(tr '\n' ' ' <"$dir/xvfb.err"))"
  return 1
}
# e2e_x_server_runs N: true when the X lock file of display N names a running process.
e2e_x_server_runs() {
  local pid
  read -r pid 2>/dev/null <"/tmp/.X$1-lock" || return 1
  [[ $pid =~ ^[0-9]+$ ]] && [ -d "/proc/$pid" ]
}

# Starts the prefix's desktop and keeps a program on it until the deadline: Wine closes a
# desktop one second after its last program ends, and a program starting in that second
# can create no window.
e2e_hold_desktop() {
  local left
  rm -f "$dir/desktop-holder.out"
  e2e_left_ms left
  e2e_start_holder "the desktop holder" "$dir/desktop-holder.out" \
    "$wine_run" "$prefix" "$tools/engine_driver.exe" hold-desktop "$left" ||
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
      e2e_count_later_failures
      [ "$failures" -eq 0 ] && echo "PASS: $scenario"
      exit $((failures > 0))
    fi
  done
  echo "unknown scenario $scenario"
  exit 2
}

# --- programs in the background ---------------------------------------------------------
# e2e_background NAME COMMAND... runs COMMAND (a guarded program) in the background; its
# exit code lands in $dir/NAME.rc, the moment it ended (ms) in $dir/NAME.end, and the
# process id of the run in e2e_background_pid[NAME].
declare -A e2e_background_pid=()
e2e_background() {
  local name=$1
  shift
  rm -f "$dir/$name.rc" "$dir/$name.end"
  (
    "$@" >/dev/null 2>&1
    rc=$?
    e2e_now_ms end
    echo "$end" >"$dir/$name.end"
    echo "$rc" >"$dir/$name.rc.tmp" && mv "$dir/$name.rc.tmp" "$dir/$name.rc"
  ) &
  e2e_background_pid[$name]=$!
}
# e2e_expect_end WHAT NAME CODE FROM_MS AT_LEAST_MS AT_MOST_MS: the background run NAME
# ends with CODE, between AT_LEAST_MS and AT_MOST_MS after FROM_MS (the moment of the
# action that ends it: WM_CLOSE about to be sent, the start, or a box dismissed, which is
# seen when the driver's answer arrives, so that a run may end a few ms "before" it). A
# run still going at AT_MOST_MS fails then and ends the scenario, whose later steps
# cannot pass with it.
e2e_expect_end() {
  local what=$1 name=$2 code=$3 from=$4 least=$5 most=$6 now end
  until [ -f "$dir/$name.rc" ]; do
    e2e_now_ms now
    if [ $((now - from)) -gt "$most" ]; then
      fail "$what: still running after $((now - from)) ms, more than $most ms"
      e2e_abort
    fi
    e2e_sleep 0.1
  done
  expect_eq "$what: exit code" "$(<"$dir/$name.rc")" "$code"
  end=$(<"$dir/$name.end")
  e2e_expect_took "$what: ended" $((end - from)) "$least" "$most"
}
# e2e_expect_run WHAT CODE AT_LEAST_MS AT_MOST_MS COMMAND...: runs COMMAND (a guarded
# program) and checks that it ends with CODE within those bounds of its start.
e2e_expect_run() {
  local what=$1 code=$2 least=$3 most=$4 from
  shift 4
  e2e_now_ms from
  e2e_background run "$@"
  e2e_expect_end "$what" run "$code" "$from" "$least" "$most"
}

# e2e_start_holder NAME OUT COMMAND... runs a program that prints "held" once it holds
# (a driver's hold-... command) under the guard, in the background with its output in
# OUT, and waits until it holds; false, with a failure naming it, when it ended first or
# the deadline passed. Its process id is in e2e_holder_pid.
e2e_holder_pid=
e2e_start_holder() {
  local name=$1 out=$2
  shift 2
  (e2e_guarded "$name" "$@" >"$out" 2>&1) &
  e2e_holder_pid=$!
  e2e_wait_on "$e2e_holder_pid" "$name" "$name did not hold" grep -qs held "$out"
}

# e2e_hold_mutex NAME STOP_FILE: a non-elevated process holds the named mutex until
# STOP_FILE exists or the deadline; true once it holds.
e2e_hold_mutex() {
  local left
  e2e_left_ms left
  e2e_start_holder "the mutex holder" "$dir/holder.out" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- \
    "$tools/engine_driver.exe" hold-mutex "$1" "$(win_path "$2")" "$left"
}

# --- served drivers -------------------------------------------------------------------
# The scenarios work the programs with the driver programs. Starting a Wine process takes
# a second or more on a loaded machine, so each driver runs once per scenario, as
# "DRIVER.exe serve", and takes its commands over a pipe: a line of NUL-separated fields
# in, the first the milliseconds the command has (the time left to the deadline); the
# command's output, a NUL and "exit CODE" out (see driver_support.h).
#   e2e_serve_driver NAME EXE   the scenario talks to EXE as NAME; it starts once the
#                               prefix's desktop is held (now, if it is) and again after
#                               e2e_restart_wine, and stops in e2e_stop
#   e2e_driver NAME ARGS...     one command, as a one-shot run of the driver gave it: its
#                               output without CRs (its error text stays in
#                               NAME-driver.err) and its exit code
#   e2e_driver_checked NAME ARGS...
#                               the same, and a command that ends other than with 0 is
#                               a failure of the scenario, for the commands whose
#                               callers look only at the output
# The shell waits for the reply the command's time and e2e_driver_travel_s more. A
# driver that ends or does not answer in time fails the scenario; its later commands end
# at once with 124, the code of a one-shot run that timed out.
e2e_driver_travel_s=5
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
    e2e_guarded "the $name driver" "$wine_run" "$prefix" "${e2e_driver_exe[$name]}" serve \
      <"$pipes.in" >"$pipes.out" 2>>"$pipes.err"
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
  local name=$1 body code arg left end_line=$'^exit ([0-9]+)\r?$'
  shift
  [ -e "$dir/$name-driver.dead" ] && return 124
  if [ -z "${e2e_driver_to[$name]-}" ]; then
    e2e_driver_failed "$name" "$*" "was not started"
    return 124
  fi
  for arg in "$@"; do
    [[ "$arg" == *$'\n'* ]] && { echo "e2e_driver: no line breaks in an argument: $name $*" >&2; return 2; }
  done
  e2e_left_ms left
  {
    printf '%s' "$left"
    [ $# -gt 0 ] && printf '\0%s' "$@"
    printf '\n'
  } >&"${e2e_driver_to[$name]}"
  local wait_s=$((left / 1000 + 1 + e2e_driver_travel_s))
  if ! IFS= read -r -d '' -t "$wait_s" -u "${e2e_driver_from[$name]}" body ||
    ! IFS= read -r -t "$e2e_driver_travel_s" -u "${e2e_driver_from[$name]}" code || ! [[ "$code" =~ $end_line ]]; then
    if kill -0 "${e2e_driver_pid[$name]}" 2>/dev/null; then
      e2e_driver_failed "$name" "$*" "did not answer within the time left"
    else
      e2e_driver_failed "$name" "$*" "ended"
    fi
    return 124
  fi
  printf '%s' "${body//$'\r'/}"
  return "${BASH_REMATCH[1]}"
}
e2e_driver_checked() {  # NAME ARGS...
  local name=$1 rc
  shift
  e2e_driver "$name" "$@"
  rc=$?
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ]; then
    e2e_fail_later "the $name driver's '$*' ended with $rc"
  fi
  return "$rc"
}

# Called in the scenario's shell or in a command substitution: the failure is noted for
# the count once the scenario has run. A driver that stopped answering is stopped.
e2e_driver_failed() {  # NAME COMMAND WHAT
  local pid=${e2e_driver_pid[$1]-}
  touch "$dir/$1-driver.dead"
  [ -n "$pid" ] && pkill -TERM -P "$pid" 2>/dev/null
  e2e_fail_later "the $1 driver $3 (at: $2)"
}

# --- the registry ----------------------------------------------------------------------------
# reg.exe runs under the guard; a loaded Wine now and then fails to start it, and that
# says nothing about the registry, so such a run is tried again.
e2e_reg_tries=3
# e2e_reg_query KEY ARGS...: "reg query KEY ARGS..." read as present (prints the query's
# output, true), absent (reg.exe ran and said it could not find it: false, status 1) or
# not read (reg.exe failed otherwise in every try: a failure naming it, status 2).
e2e_reg_query() {
  local out rc try
  for ((try = 1; try <= e2e_reg_tries; try++)); do
    out=$(e2e_guarded "reg.exe" "$wine_run" "$prefix" reg query "$@" 2>&1)
    rc=$?
    out=${out//$'\r'/}
    if [ "$rc" -eq 0 ]; then
      printf '%s\n' "$out"
      return 0
    fi
    [ "$rc" -eq 1 ] && [[ ${out,,} == *"unable to find"* ]] && return 1
  done
  e2e_fail_later "reg.exe could not read $* (exit code $rc: ${out//$'\n'/ })"
  return 2
}
# e2e_reg add|delete ARGS...: a change of the prefix's registry; false, with a failure
# naming it, when reg.exe failed in every try.
e2e_reg() {
  local out rc try
  for ((try = 1; try <= e2e_reg_tries; try++)); do
    out=$(e2e_guarded "reg.exe" "$wine_run" "$prefix" reg "$@" 2>&1)
    rc=$?
    [ "$rc" -eq 0 ] && return 0
  done
  e2e_fail_later "reg.exe could not $* (exit code $rc: ${out//$'\r'/})"
  return 1
}
# e2e_wait_for_run_value EXE_WIN 1|0: waits until the engine's Run value starts EXE_WIN
# with --startup (1), or until reg.exe says there is none (0). False at the deadline or
# when reg.exe could not read it.
e2e_run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
e2e_wait_for_run_value() {
  local out rc
  while e2e_in_time; do
    out=$(e2e_reg_query "$e2e_run_key" /v OrvelWallpaper)
    rc=$?
    [ "$rc" -eq 2 ] && return 1
    if [ "$2" == 1 ]; then
      [ "$rc" -eq 0 ] && [[ $out == *"\"$1\" --startup"* ]] && return 0
    else
      [ "$rc" -eq 1 ] && return 0
    fi
    e2e_sleep 0.3
  done
  return 1
}

# --- clean-up ---------------------------------------------------------------------------------
# Ends the scenario's display, Wine processes and every other program it started in the
# background; keeps the prefix of a failed scenario. A TERM now would leave them running.
e2e_stop() {
  local prefix=$1 pids
  trap '' TERM
  [ -n "$e2e_xvfb_pid" ] && kill "$e2e_xvfb_pid" 2>/dev/null
  e2e_stop_drivers
  WINEPREFIX=$prefix "$e2e_wineserver" -k >/dev/null 2>&1
  WINEPREFIX=$prefix "$e2e_wineserver" -w >/dev/null 2>&1
  pids=$(jobs -p)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  wait 2>/dev/null
  [ "$failures" -eq 0 ] && rm -rf "$prefix"
}

# --- files the programs write ---------------------------------------------------------------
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
    e2e_sleep 0.1
  done
}
