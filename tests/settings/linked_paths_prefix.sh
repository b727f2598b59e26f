#!/usr/bin/env bash
# Runs a Windows test in a Wine prefix of its own, holding state the shared prefix must
# not carry: drive N: declared as a network drive, and C:\orvel-paths\linked, a folder
# link made from the host side (Wine cannot make one from inside).
#   linked_paths_prefix.sh WINE_RUN PREFIX TEST.exe [ARGS...]
set -euo pipefail
wine_run=$1
prefix=$2
shift 2
source "$(dirname "$0")/../../scripts/lib/wine.sh"
wineserver=$orvel_wineserver
export WINEPREFIX=$prefix

# Drive types are read when the prefix's services start: declare the drive, then let
# that first server exit before any test process runs.
if ! grep -qs '^"n:"="network"' "$prefix/system.reg"; then
  timeout 180 "$wine_run" "$prefix" reg add 'HKLM\Software\Wine\Drives' /v n: /d network /f >/dev/null
  timeout 60 "$wineserver" -w
fi

root=$prefix/drive_c/orvel-paths
rm -rf "$root"
mkdir -p "$root/real/sub" "$root/network-share"
ln -sfn real "$root/linked"
ln -sfn ../drive_c/orvel-paths/network-share "$prefix/dosdevices/n:"

status=0
timeout 120 "$wine_run" "$prefix" "$@" || status=$?
timeout 60 "$wineserver" -w || true
exit $status
