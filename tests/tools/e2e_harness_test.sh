#!/usr/bin/env bash
# Checks of the scenario harness itself (e2e_common.sh), without Wine:
#   e2e_harness_test.sh BUILD_DIR runs_apart       the clean-up of a run that ctest killed
#                                                  ends that run's programs, and nothing of
#                                                  the next run of the same scenario
#   e2e_harness_test.sh BUILD_DIR displays_apart   displays started at once, in this
#                                                  network namespace and in private ones,
#                                                  are each held by one X server only
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
e2e_init "$1" "$2"
work="$build/tests/tools/harness"
# The check's own run, reaped like a scenario's; its stand-in prefix has no Wine in it.
template="$work/template"
mkdir -p "$template/drive_c/windows/system32"
e2e_scenario_step "$work" "$scenario"
trap 'e2e_stop "$prefix"' EXIT

# True while PID names a process that has not ended (a zombie has).
process_runs() {
  local stat
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
process_ended() { ! process_runs "$1"; }

# --- runs_apart -------------------------------------------------------------------------
# A run of scenario "fake": its own run folder and reaper, and one program it registers
# for the reaper, as it does its display. start_run NAME; its script's pid is in run_pid,
# and run_NAME.ready says "FOLDER PROGRAM_PID" once it has started.
run_pid=
start_run() {
  local ready="$dir/run_$1.ready"
  bash -c '
    source "$1/e2e_common.sh"
    e2e_init "$2" fake
    template=$3
    e2e_scenario_step "$4" fake >/dev/null
    sleep 600 &
    e2e_register $!
    echo "$dir $!" >"$5.tmp" && mv "$5.tmp" "$5"
    wait' run "$here" "$build" "$template" "$work/runs" "$ready" </dev/null &
  run_pid=$!
  e2e_wait_on "$run_pid" "run $1's script" "run $1 did not start" test -s "$ready" || e2e_abort
  local run_dir program
  read -r run_dir program <"$ready"
  # Registered here too, so that this check's own reaper ends it if the run's did not.
  e2e_register "$program"
}
ready_of() { cat "$dir/run_$1.ready"; }
# Waits until the reaper of the run whose script had SCRIPT_PID is done.
wait_for_reaper() {
  while pgrep -f "e2e_reaper.sh $1 " >/dev/null; do
    e2e_in_time || { fail "the reaper of $2 did not end"; e2e_abort; }
    e2e_sleep 0.1
  done
}

runs_apart() {
  local a_pid a_dir a_program b_pid b_dir b_program c_pid c_dir c_program
  start_run a
  a_pid=$run_pid
  read -r a_dir a_program < <(ready_of a)
  # Killed, and the next run started at once, as ctest --repeat does: the first run's
  # reaper acts while the second one runs.
  kill -KILL "$a_pid"
  wait "$a_pid" 2>/dev/null
  start_run b
  b_pid=$run_pid
  read -r b_dir b_program < <(ready_of b)
  wait_for_reaper "$a_pid" "the first run"
  expect_eq "folders of two runs" "$([ "$a_dir" != "$b_dir" ] && echo apart || echo shared)" apart
  process_ended "$a_program" && echo "ok: the first run's program ended with it" ||
    fail "the first run's program still runs"
  process_runs "$b_program" && echo "ok: the second run's program still runs after the first run's clean-up" ||
    fail "the first run's clean-up ended the second run's program"
  [ -s "$b_dir/reap.pids" ] && echo "ok: the second run's folder is whole" || fail "the second run's folder is gone"

  # A third run removes the folder of the first, whose reaper is done, and keeps the
  # second's, which still runs.
  start_run c
  c_pid=$run_pid
  read -r c_dir c_program < <(ready_of c)
  [ -d "$a_dir" ] && fail "the ended run's folder was kept" || echo "ok: the ended run's folder was removed"
  [ -s "$b_dir/reap.pids" ] && echo "ok: the running run's folder was kept" || fail "the running run's folder was removed"

  kill -KILL "$b_pid" "$c_pid"
  wait "$b_pid" "$c_pid" 2>/dev/null
  wait_for_reaper "$b_pid" "the second run"
  wait_for_reaper "$c_pid" "the third run"
  process_ended "$b_program" && process_ended "$c_program" && echo "ok: each reaper ended its run's program" ||
    fail "a reaper left its run's program running"
}

# --- displays_apart ---------------------------------------------------------------------
# Every X server on the machine, in any network namespace, with each X socket it listens
# on: "DISPLAY_NUMBER PID" lines (a socket's name is in the /proc/net/unix of the server's
# namespace, matched to the server by the socket's inode).
x_listeners() {
  local servers
  servers=$(pgrep -x Xvfb | tr '\n' ' ')
  [ -n "$servers" ] || return 0
  # shellcheck disable=SC2046
  find $(printf '/proc/%s/fd ' $servers) -maxdepth 1 -lname 'socket:*' -printf '%h %l\n' 2>/dev/null |
    awk -v servers="$servers" '
      { split($1, path, "/"); gsub(/[^0-9]/, "", $2); socket[path[3] " " $2] = 1 }
      END {
        count = split(servers, pid, " ")
        for (i = 1; i <= count; i++) {
          file = "/proc/" pid[i] "/net/unix"
          while ((getline line < file) > 0) {
            split(line, field, " ")
            if (field[4] == "00010000" && field[8] ~ /X11-unix\/X[0-9]+$/ && ((pid[i] " " field[7]) in socket)) {
              name = field[8]
              sub(/.*\/X/, "", name)
              print name, pid[i]
            }
          }
          close(file)
        }
      }' | sort -u
}

# Six displays at once, three of them in private network namespaces (where the system
# allows them, as the updater's scenarios), each started as a scenario starts its own.
displays_apart() {
  local i ns=() pids=() numbers=() n pid
  unshare -n true 2>/dev/null && ns=(unshare -n) || echo "no private network namespace: all in this one"
  for i in 1 2 3 4 5 6; do
    mkdir -p "$dir/x$i"
    local run=()
    [ $((i % 2)) -eq 0 ] && run=("${ns[@]}")
    "${run[@]}" bash -c '
      source "$1/e2e_common.sh"
      e2e_init "$2" fake
      dir=$3
      e2e_start_x "$dir" 800x600 || exit 1
      echo "${DISPLAY#:} $e2e_xvfb_pid" >"$dir/started.tmp" && mv "$dir/started.tmp" "$dir/started"
      wait' display "$here" "$build" "$dir/x$i" </dev/null &
    pids+=($!)
  done
  for i in 1 2 3 4 5 6; do
    e2e_wait_on "${pids[i - 1]}" "display $i's script" "display $i did not start" test -s "$dir/x$i/started" || e2e_abort
    read -r n pid <"$dir/x$i/started"
    e2e_register "$pid"
    numbers+=("$n")
  done
  echo "display numbers: ${numbers[*]}"
  expect_eq "different numbers" "$(printf '%s\n' "${numbers[@]}" | sort -u | wc -l)" 6
  local listeners
  listeners=$(x_listeners)
  for i in 1 2 3 4 5 6; do
    read -r n pid <"$dir/x$i/started"
    expect_eq "X servers listening on display $n" "$(awk -v n="$n" '$1 == n { printf "%s ", $2 }' <<<"$listeners")" "$pid "
  done
  for i in 1 2 3 4 5 6; do
    read -r n pid <"$dir/x$i/started"
    kill "$pid"
  done
  wait
}

e2e_run_scenario runs_apart displays_apart
