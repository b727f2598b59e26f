#!/usr/bin/env bash
# Keeps the build tree's Wine prefix running for the whole test run: its wineserver,
# services and desktop start here, with no output pipe of ctest's. Started by a test
# instead, they would take that test's output along and keep it open while other tests
# use them, and ctest would wait for it and time the finished test out.
#   wine_session.sh start WINE_RUN PREFIX HOLDER   HOLDER: engine_driver.exe
#   wine_session.sh stop PREFIX
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/wine.sh"
wineserver=$orvel_wineserver

case "${1:-}" in
  start)
    wine_run=$2 prefix=$3 holder=$4
    mkdir -p "$(dirname "$prefix")"
    out="$prefix.session"
    rm -f "$out"
    # Its own session, so that nothing of ctest's ends it with this script.
    setsid "$wine_run" "$prefix" "$holder" hold-desktop 86400000 </dev/null >"$out" 2>&1 &
    holder_pid=$!
    # The prefix's first start makes it (tens of seconds on a busy machine); ctest's
    # timeout of this step is the guard.
    until grep -q held "$out" 2>/dev/null; do
      kill -0 "$holder_pid" 2>/dev/null || { echo "the prefix's desktop did not start: $(cat "$out")"; exit 1; }
      sleep 0.2
    done
    echo "the prefix's desktop is held"
    ;;
  stop)
    WINEPREFIX=$2 "$wineserver" -k >/dev/null 2>&1
    WINEPREFIX=$2 "$wineserver" -w >/dev/null 2>&1
    exit 0
    ;;
  *)
    echo "usage: wine_session.sh start WINE_RUN PREFIX HOLDER | stop PREFIX" >&2
    exit 2
    ;;
esac
