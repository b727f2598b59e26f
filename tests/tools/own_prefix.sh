#!/usr/bin/env bash
# Runs a Windows test in a Wine prefix of its own, for a test that needs the desktop to
# itself (which window is in front): the tests running at the same time in the build
# prefix share its desktop and bring their own windows to the front.
#   own_prefix.sh WINE_RUN PREFIX TEST.exe [ARGS...]
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/wine.sh"
wine_run=$1
prefix=$2
shift 2
# How long the prefix's wineserver and desktop may take to end after the test, on a
# loaded machine: a hang guard, well inside ctest's timeout of such a test.
end_wait_s=60
status=0
"$wine_run" "$prefix" "$@" </dev/null || status=$?
# This prefix's wineserver and desktop started here: they end before the test does. A
# program the test left running would keep them, and ctest's output pipe with them, so
# the prefix is ended once the wait runs out, and the test fails.
if ! WINEPREFIX=$prefix timeout "$end_wait_s" "$orvel_wineserver" -w; then
  echo "FAIL: Wine programs of the test still ran ${end_wait_s} s after it ended; its prefix was ended"
  WINEPREFIX=$prefix "$orvel_wineserver" -k
  WINEPREFIX=$prefix timeout "$end_wait_s" "$orvel_wineserver" -w
  [ "$status" -eq 0 ] && status=1
fi
exit $status
