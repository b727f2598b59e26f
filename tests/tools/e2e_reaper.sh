#!/usr/bin/env bash
# Ends what an end-to-end scenario leaves behind once its script has ended, however it
# ended: ctest kills a scenario that overruns its timeout with KILL, so the script's own
# clean-up never runs, and Wine starts the prefix's Windows programs and its wineserver
# detached from the script's process tree. e2e_common.sh starts this detached, with no
# descriptor of ctest's, at the scenario's start.
#   e2e_reaper.sh SCRIPT_PID DIR PREFIX WINESERVER LOCK_FD
# DIR is the run's own folder; DIR/reap.pids lists the scenario's other processes as
# "PID START" lines (START: the process's start time in /proc/PID/stat), and a pid that
# now names another process is left alone. LOCK_FD holds the run's lock (DIR/run.lock):
# kept until the end, so that no later run removes DIR while this one still reads it.
set -u
script_pid=$1 dir=$2 prefix=$3 wineserver=$4 lock_fd=$5

for fd in /proc/$$/fd/*; do
  fd=${fd##*/}
  [ "$fd" -gt 2 ] 2>/dev/null && [ "$fd" != "$lock_fd" ] && eval "exec $fd>&-" 2>/dev/null
done

tail --pid="$script_pid" -s 0.5 -f /dev/null

if [ -f "$dir/reap.pids" ]; then
  while read -r pid start; do
    stat=$(<"/proc/$pid/stat") 2>/dev/null || continue
    read -ra stat <<<"${stat##*) }"
    [ "${stat[19]}" == "$start" ] && kill -KILL "$pid" 2>/dev/null
  done <"$dir/reap.pids"
fi
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
  WINEPREFIX=$prefix timeout 60 "$wineserver" -w >/dev/null 2>&1
fi
exit 0
