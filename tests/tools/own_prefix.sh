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
status=0
"$wine_run" "$prefix" "$@" </dev/null || status=$?
# This prefix's wineserver and desktop started here: they end before the test does.
WINEPREFIX=$prefix timeout 60 "$orvel_wineserver" -w || true
exit $status
