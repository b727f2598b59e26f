# What the end-to-end scenario scripts share: checks, a clean Wine prefix made once and
# copied for each scenario (so each has its own data folder, registry and wineserver),
# a private X display, and a clean-up that leaves no process behind. A scenario script
# sources it with its build folder, the scenario's name and the folder of its
# scenarios inside the build folder:
#   source tests/tools/e2e_common.sh BUILD_DIR SCENARIO tests/engine/e2e
# For the name "template" it makes the clean prefix and exits. For any other name it
# sets dir (the scenario's folder, with an empty app/ for the programs), prefix and
# data_folder; the script then starts a display with start_display and ends with
# e2e_finish.
# shellcheck shell=bash

build=$(cd "$1" && pwd)
scenario=$2
work="$build/$3"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run="$root/scripts/wine-run"
wineserver=/usr/lib/wine/wineserver
tools="$build/tests/tools"
template="$work/template-prefix"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_eq() {  # what actual expected
  if [ "$2" == "$3" ]; then echo "ok: $1 = $2"; else fail "$1: got '$2', expected '$3'"; fi
}
win_path() { printf 'Z:%s' "${1//\//\\}"; }

if [ "$scenario" == template ]; then
  # Scenarios only read it, so one made earlier in this build tree still serves.
  [ -f "$template/.orvel-ready" ] && exit 0
  rm -rf "$template" "$template.lock"
  mkdir -p "$work"
  "$wine_run" "$template" cmd /c exit 0 >/dev/null 2>&1
  WINEPREFIX=$template "$wineserver" -w
  [ -f "$template/.orvel-ready" ] || { echo "no prefix made"; exit 1; }
  exit 0
fi

dir="$work/$scenario"
prefix="$dir/prefix"
rm -rf "$dir"
mkdir -p "$dir/app"
# The system folder's libraries are only read: link them and copy the rest (registry,
# profile), so that no scenario can change the clean prefix or another scenario's.
mkdir -p "$prefix"
tar -C "$template" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$prefix" -xf - || exit 1
cp -al "$template/drive_c/windows/system32" "$prefix/drive_c/windows/system32" || exit 1
data_folder="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)/AppData/Local/OrvelWallpaperPublic"

xvfb_pid=
e2e_cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
  WINEPREFIX=$prefix "$wineserver" -w >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ "$failures" -eq 0 ] && rm -rf "$prefix"
}
trap e2e_cleanup EXIT

# A private X display of the given size, as DISPLAY.
start_display() {  # WIDTH HEIGHT
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n 1 "$dir/display")"
}

# Reports the scenario and exits with its result.
e2e_finish() {
  [ "$failures" -eq 0 ] && echo "PASS: $scenario"
  exit $((failures > 0))
}
