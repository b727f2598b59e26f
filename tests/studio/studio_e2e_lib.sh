# Shared by the studio's end-to-end scripts: the scenario's own prefix (a copy of the
# clean one), its display, the studio started non-elevated and worked with the studio
# driver, real input, and colour checks of screenshots.
#   source studio_e2e_lib.sh BUILD_DIR SCENARIO   ("template" makes the clean prefix)
# then define the scenarios and end with e2e_run_scenario NAME...
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/tools/e2e_common.sh"
e2e_init "$1" "$2"
work="$build/tests/studio/e2e"
frames="$build/frames"

e2e_template_step "$work" "$scenario"
e2e_scenario_step "$work" "$scenario"
mkdir -p "$frames"
cp "$build/studio/OrvelSettings.exe" "$dir/app/"
trap 'e2e_stop "$prefix"' EXIT
app_exe=$(win_path "$dir/app/OrvelSettings.exe")
data_folder=$(e2e_data_folder "$prefix")
start_display() { e2e_start_display "$dir" "${1}x${2}" || exit 1; }

# How long the studio may take to end, on a loaded machine (there a Wine program's start
# alone takes 1-2 s): hang guards, not schedules. The studio promises no wait of its own.
end_limit_ms=15000      # after WM_CLOSE
start_limit_ms=20000    # a start that hands over to the running studio, from its start

e2e_serve_driver studio "$tools/studio_driver.exe"
# A command that ends other than with 0 fails the scenario (a text read from a studio
# window that is gone is no text); try_driver leaves its exit code to the caller,
# driver_code prints it.
driver() { e2e_driver_checked studio "$@"; }
try_driver() { e2e_driver studio "$@"; }
driver_code() {
  e2e_driver studio "$@" >/dev/null
  echo $?
}
# The studio, non-elevated; its exit code.
studio_program() {
  e2e_guarded "the studio" "$wine_run" "$prefix" "$tools/run-nonelevated.exe" -- "$app_exe" "$@" >/dev/null 2>&1
}
# Starts the first studio in the background (run "studio").
studio_start() {
  e2e_background studio studio_program
  expect_eq "studio window shown" "$(driver_code wait-window 60000)" 0
}
close_studio() {
  local from
  e2e_now_ms from
  driver close >/dev/null
  e2e_expect_end "the studio after WM_CLOSE" studio 0 "$from" 0 "$end_limit_ms"
}
write_settings() {
  mkdir -p "$data_folder"
  printf "%b" "$1" >"$data_folder/settings.ini"
}


# A point of a control on the screen, for real mouse input: its centre, or a quarter of
# its width from its left edge.
centre_of() {
  local x y w h
  read -r x y w h < <(driver rect "$1")
  echo "$((x + w / 2)) $((y + h / 2))"
}
left_quarter_of() {
  local x y w h
  read -r x y w h < <(driver rect "$1")
  echo "$((x + w / 4)) $((y + h / 2))"
}
click_at() { xdotool mousemove "$1" "$2" click 1; }
# Real input arrives in its own time: asks the driver until it prints the expected
# value (until the guard's deadline), then checks what it printed last, and that the
# driver could read it.
expect_eventually() {  # what expected driver-arguments...
  local what=$1 want=$2 got="" rc=0
  shift 2
  while e2e_in_time; do
    got=$(try_driver "$@")
    rc=$?
    [ "$rc" -eq 0 ] && [ "$got" == "$want" ] && break
    e2e_sleep 0.2
  done
  [ "$rc" -eq 0 ] || fail "$what: the studio driver's '$*' ended with $rc"
  expect_eq "$what" "$got" "$want"
}


# Screenshot checks: a checks function names its pixels through pixel VAR X Y (client
# coordinates). check_screenshot runs it once to learn which pixels it reads, then each
# try takes the screenshot, keeps it as $shot and reads all those pixels in one convert.
declare -A shot_pixels=()
pixel_pass=check
wanted_pixels=()
pixel() {  # VAR X Y: the pixel as RRGGBB
  local at="$((origin_x + $2)),$((origin_y + $3))"
  if [ "$pixel_pass" == collect ]; then
    wanted_pixels+=("$at")
    printf -v "$1" '%s' ""
  else
    printf -v "$1" '%s' "${shot_pixels[$at]:-}"
  fi
}
is_colour() { [[ $1 =~ ^[0-9A-Fa-f]{6}$ ]]; }
# Within 3 of the colour in every channel.
close_to() {  # RRGGBB RRGGBB
  local c d
  is_colour "$1" || return 1
  for c in 0 2 4; do
    d=$((16#${1:c:2} - 16#${2:c:2}))
    [ ${d#-} -le 3 ] || return 1
  done
}
# While quiet is 1 the colour checks only note a mismatch (in mismatched), so that a
# screenshot can be retaken until the window has finished painting.
quiet=0
mismatched=0
check_result() {  # passed what-and-where got want
  if [ "$quiet" == 1 ]; then
    [ "$1" == 1 ] || mismatched=1
  elif [ "$1" == 1 ]; then
    echo "ok: $2 = #$3"
  else
    fail "$2: #$3, expected #$4"
  fi
}
expect_colour() {  # what x y RRGGBB
  local got
  pixel got "$2" "$3"
  if close_to "$got" "$4"; then check_result 1 "$1 at ($2, $3)" "$got"; else check_result 0 "$1 at ($2, $3)" "$got" "$4"; fi
}
# A line of the colour at x or a pixel to either side: where a 1-pixel border along a
# fractional coordinate lands is the rasterizer's choice.
expect_vertical_line() {  # what x y RRGGBB
  local x got seen=""
  for x in $(($2 - 1)) "$2" $(($2 + 1)); do
    pixel got "$x" "$3"
    seen="$seen #$got"
    if close_to "$got" "$4"; then
      check_result 1 "$1 at ($x, $3)" "$got"
      return
    fi
  done
  check_result 0 "$1 near ($2, $3)" "${seen# #}" "$4"
}
# One screenshot of the display into $shot, and the wanted pixels out of it. (import
# reads windows of other visuals, such as the colour picker's, which convert's x:root
# shows black.)
take_screenshot() {
  local format="" at values i=0
  for at in "${wanted_pixels[@]}"; do format+="%[hex:p{$at}] "; done
  shot_pixels=()
  import -window root "$shot" 2>/dev/null || return 1
  values=$(convert "$shot" -format "$format" info: 2>/dev/null) || return 1
  read -ra values <<<"$values"
  for at in "${wanted_pixels[@]}"; do
    shot_pixels[$at]=${values[i]:-}
    i=$((i + 1))
  done
}
# Retakes the screenshot until the checks of the function named hold (until the guard's
# deadline), then runs them once more to report.
check_screenshot() {  # checks-function
  wanted_pixels=()
  pixel_pass=collect
  quiet=1
  "$1"
  pixel_pass=check
  while e2e_in_time; do
    quiet=1
    mismatched=0
    take_screenshot && "$1"
    [ "$mismatched" == 0 ] && break
    e2e_sleep 0.2
  done
  quiet=0
  "$1"
}


# Runs the scenario when it is one of the names given, and exits with its outcome.
