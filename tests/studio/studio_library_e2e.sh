#!/usr/bin/env bash
# End-to-end scenarios of the studio's Library page and outward actions under Wine:
# packs imported and exported through the real common file dialogs and listed from both
# "Wallpapers" folders, the colour picker driven by its messages and by the real mouse
# and keyboard, "GitHub releases", "Check for updates" and "Set up web audio".
#   studio_library_e2e.sh BUILD_DIR SCENARIO   runs one scenario (names at the bottom);
#   the clean prefix is studio_e2e.sh's
set -uo pipefail

source "$(dirname "$0")/studio_e2e_lib.sh" "$@"

# Control ids (the studio's tables).
left_edge=200
right_edge=201
revert=115
status_line=157

# --- packs -------------------------------------------------------------------------

library_tab=405
import_pack=119
export_pack=121
pack_combo=118
enabled_check=109
write_file() { mkdir -p "$(dirname "$1")"; printf "%b" "$2" >"$1"; }
# Posts a click that opens a file dialog, answers it with PATH, and waits for the status
# line to read STATUS.
through_dialog() {  # what button path status
  driver post-click "$2" >/dev/null
  try_driver file-dialog "$(win_path "$3")" 60000 >/dev/null || fail "$1: no file dialog"
  expect_eventually "$1: status" "$4" text $status_line
}

# The library lists both "Wallpapers" folders in ordinal order of their full paths;
# import and export go through the real common dialogs; an import changes only the
# draft and keeps its design (never the file's bytes) in the data folder's library.
packs() {
  start_display 1366 768
  local settings='[Orvel]\r\nStyle=0\r\nBarLeft=3\r\n'
  write_settings "$settings"
  local app_packs="$dir/app/Wallpapers" data_packs="$data_folder/Wallpapers"
  local long
  long=$(printf 'L%.0s' $(seq 1 200))
  write_file "$app_packs/$long.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=7\r\n'
  write_file "$app_packs/Zeta.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=8\r\n'
  write_file "$app_packs/Shouting.ORVEL" '[Orvel]\r\nStyle=0\r\nBarLeft=9\r\n'
  write_file "$app_packs/.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=9\r\n'
  write_file "$data_packs/beta.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=6\r\n'
  studio_start
  driver click $library_tab >/dev/null
  # The data folder is on C:, the program on Z:, so the data folder's packs come first.
  expect_eq "library" "$(driver items $pack_combo | tr '\n' ' ')" "beta ${long:0:140} Zeta "
  driver select $pack_combo 1 >/dev/null
  expect_eq "status after choosing the long name" "$(driver text $status_line)" "Wallpaper pack loaded into the draft."
  expect_eq "its full path was loaded" "$(driver text $left_edge)" 7
  driver click $revert >/dev/null

  # A pack with a system key: only its visual part reaches the draft.
  write_file "$dir/incoming/Neon Night.orvel" '[Orvel]\r\n\r\nStyle=1\r\nBarLeft=10\r\nEnabled=0\r\n'
  through_dialog "import" $import_pack "$dir/incoming/Neon Night.orvel" "Wallpaper pack loaded into the draft."
  expect_eq "left edge from the pack" "$(driver text $left_edge)" 10
  expect_eq "style from the pack" "$(driver text 101)" "Aurora"
  expect_eq "the system part stays" "$(driver checked $enabled_check)" 1
  local copy="$data_packs/Neon Night.orvel"
  if [ -f "$copy" ]; then
    grep -q $'^BarLeft=10\r$' "$copy" && echo "ok: the library copy holds the design" || fail "library copy: $(cat "$copy")"
    grep -q 'Enabled' "$copy" && fail "the library copy kept a system key"
    cmp -s "$copy" "$dir/incoming/Neon Night.orvel" && fail "the library copy is a byte copy"
  else
    fail "no library copy"
  fi
  expect_eq "library after the import" "$(driver items $pack_combo | tr '\n' ' ')" "Neon Night beta ${long:0:140} Zeta "

  # The same name again: the draft takes it, the library keeps its first copy.
  cp "$copy" "$dir/first-copy"
  write_file "$dir/other/Neon Night.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=20\r\n'
  through_dialog "import of a name the library has" $import_pack "$dir/other/Neon Night.orvel" \
    "Draft loaded. The library copy was skipped or already exists."
  expect_eq "left edge from the second pack" "$(driver text $left_edge)" 20
  cmp -s "$copy" "$dir/first-copy" && echo "ok: the library copy is untouched" || fail "the library copy changed"

  # Capitals in the extension are imported; the copy keeps them and is not listed.
  write_file "$dir/incoming/Loud.ORVEL" '[Orvel]\r\nStyle=0\r\nBarLeft=11\r\n'
  through_dialog "import with capitals" $import_pack "$dir/incoming/Loud.ORVEL" "Wallpaper pack loaded into the draft."
  [ -f "$data_packs/Loud.ORVEL" ] && echo "ok: copied as Loud.ORVEL" || fail "no copy of Loud.ORVEL"
  expect_eq "library after it" "$(driver items $pack_combo | tr '\n' ' ')" "Neon Night beta ${long:0:140} Zeta "

  # Refused: another extension, then a pack one byte over the limit. The draft stays.
  write_file "$dir/incoming/notes.txt" '[Orvel]\r\nStyle=0\r\nBarLeft=12\r\n'
  through_dialog "import of a .txt" $import_pack "$dir/incoming/notes.txt" "Select a file with the .orvel extension."
  write_file "$dir/incoming/big.orvel" '[Orvel]\r\nStyle=0\r\nBarLeft=13\r\n'
  head -c $((16385 - 30)) /dev/zero | tr '\0' '\n' >>"$dir/incoming/big.orvel"
  through_dialog "import of 16385 bytes" $import_pack "$dir/incoming/big.orvel" \
    "This file is not a supported local Orvel wallpaper pack."
  expect_eq "left edge after the refusals" "$(driver text $left_edge)" 11
  driver post-click $import_pack >/dev/null
  expect_eq "cancelled open dialog" "$(driver_code cancel-dialog 60000)" 0
  expect_eq "status after cancelling" "$(driver text $status_line)" "This file is not a supported local Orvel wallpaper pack."

  # Export: the draft's design under the name typed, the extension added.
  mkdir -p "$dir/out"
  driver set-text $right_edge 90 >/dev/null
  driver post-click $export_pack >/dev/null
  expect_eq "the name the save dialog offers" "$(driver file-dialog "$(win_path "$dir/out/My Design")" 60000)" \
    "Orvel Design.orvel"
  expect_eventually "export: status" "Draft exported as a wallpaper pack." text $status_line
  local exported="$dir/out/My Design.orvel"
  grep -q $'^BarLeft=11\r$' "$exported" && grep -q $'^BarRight=90\r$' "$exported" &&
    echo "ok: exported the draft" || fail "exported: $(cat "$exported" 2>&1)"
  grep -q 'Enabled' "$exported" && fail "the export holds a system key"

  # Over an existing file the system asks first: No keeps it, Yes replaces it.
  driver set-text $right_edge 91 >/dev/null
  driver post-click $export_pack >/dev/null
  driver file-dialog "$(win_path "$exported")" 60000 >/dev/null || fail "no save dialog"
  [ -n "$(driver answer-box no 60000)" ] && echo "ok: asked before replacing" || fail "no question before replacing"
  expect_eq "cancelled save dialog" "$(driver_code cancel-dialog 60000)" 0
  grep -q $'^BarRight=90\r$' "$exported" && echo "ok: No kept the file" || fail "No replaced the file"
  driver post-click $export_pack >/dev/null
  driver file-dialog "$(win_path "$exported")" 60000 >/dev/null || fail "no save dialog the second time"
  driver answer-box yes 60000 >/dev/null
  expect_eventually "status after replacing" "Draft exported as a wallpaper pack." text $status_line
  grep -q $'^BarRight=91\r$' "$exported" && echo "ok: Yes replaced the file" || fail "not replaced: $(cat "$exported")"

  # A folder reached through a link is no safe place to write.
  ln -s "$dir/out" "$dir/linked"
  through_dialog "export through a link" $export_pack "$dir/linked/Elsewhere.orvel" \
    "Windows could not save the wallpaper pack."
  [ -e "$dir/out/Elsewhere.orvel" ] && fail "written through the link"

  printf "%b" "$settings" | cmp -s - "$data_folder/settings.ini" || fail "settings.ini changed"
  close_studio
}

# --- colour picker -----------------------------------------------------------------

gradient_from=104
gradient_to=105
background_button=106
glow_color=127
music_tab=403
web_audio=135
apply=116
hex_edit=10
use_color=1
cancel_color=2

# Opens the picker of a colour button and waits for it.
open_picker() {
  driver post-click "$1" >/dev/null
  expect_eq "picker of $1 open" "$(driver_code picker wait-window 60000)" 0
}
picker() { driver picker "$@"; }
wait_picker_gone() {
  while e2e_in_time; do
    [ "$(picker count)" == 0 ] && return
    e2e_sleep 0.1
  done
  fail "the picker is still open"
}
# One key's line of the draft's design, through an export.
exported_key() {  # key
  local out="$dir/out/draft-$RANDOM.orvel"
  mkdir -p "$dir/out"
  driver post-click $export_pack >/dev/null
  try_driver file-dialog "$(win_path "$out")" 60000 >/dev/null || fail "no save dialog"
  e2e_wait_on "${e2e_background_pid[studio]}" "the studio" "nothing exported" test -f "$out"
  grep -a "^$1=" "$out" | tr -d '\r'
}
# The picker's client area holds its whole layout: "Use color" ends inside it.
expect_picker_fits() {  # what
  local cx cy cw ch bx by bw bh
  read -r cx cy cw ch _ < <(picker client)
  read -r bx by bw bh < <(picker rect $use_color)
  expect_eq "$1: client area" "$cw x $ch" "299 x 337"
  [ $((by + bh)) -le $((cy + ch)) ] && [ $((bx + bw)) -le $((cx + cw)) ] &&
    echo "ok: $1: Use color ends inside the client area" ||
    fail "$1: Use color at $bx $by $bw $bh, client $cx $cy $cw $ch"
}

# The picker driven by its messages and by the real mouse and keyboard: the hex edit's
# rules, the drags of the strip and the square, the buttons, Enter and Escape, and the
# colour that "Use color" gives the draft.
color_picker() {
  start_display 1366 768
  write_settings '[Orvel]\r\nStyle=0\r\nCustom=1\r\nGradientFrom=255\r\nShowCover=1\r\nPlayerAccent=0\r\n'
  studio_start
  open_picker $gradient_from
  expect_eq "hex of the current colour" "$(picker text $hex_edit)" "#FF0000"
  expect_picker_fits "96 DPI"
  local identity
  identity=$(picker identity)
  [ -n "$identity" ] && [ "$identity" != "$(driver identity)" ] && [ $((identity >> 16)) -ne $((0x534B)) ] &&
    echo "ok: the picker's identity $identity is its own" || fail "picker identity '$identity'"

  local t
  for t in "#0f0" "00FF00F" "##00FF00" "12345G"; do
    picker set-text $hex_edit "$t" >/dev/null
    expect_eq "Use color enabled with $t" "$(picker enabled $use_color)" 0
  done
  for t in "#00ff00" "00FF00"; do
    picker set-text $hex_edit "$t" >/dev/null
    expect_eq "Use color enabled with $t" "$(picker enabled $use_color)" 1
  done

  # The strip's bottom row is still red; the square's corners are white and black,
  # also when the drag leaves the square.
  picker mouse down 250 246 >/dev/null
  picker mouse up 250 246 >/dev/null
  [[ "$(picker text $hex_edit)" == "#FF000"* ]] && echo "ok: the strip's bottom stays red" ||
    fail "hex at the strip's bottom: $(picker text $hex_edit)"
  picker mouse down 20 39 >/dev/null
  expect_eq "square's top left" "$(picker text $hex_edit)" "#FFFFFF"
  picker mouse move 400 400 >/dev/null
  expect_eq "dragged past the bottom right" "$(picker text $hex_edit)" "#000000"
  picker mouse up 400 400 >/dev/null
  picker mouse move 20 39 >/dev/null
  expect_eq "moving after the button went up" "$(picker text $hex_edit)" "#000000"

  # A grey typed keeps the hue; the swatch, square and strip show the picker's state,
  # and the controls survive the picker's repaint.
  picker set-text $hex_edit "#00FF00" >/dev/null
  picker set-text $hex_edit "#808080" >/dev/null
  picker mouse down 227 39 >/dev/null
  picker mouse up 227 39 >/dev/null
  expect_eq "the hue kept through a grey" "$(picker text $hex_edit)" "#00FF00"
  read -r origin_x origin_y _ < <(picker client)
  shot="$frames/color-picker-96dpi.png"
  picker_colours() {
    expect_colour "background" 5 5 212120
    expect_colour "square's top left" 20 39 ffffff
    expect_colour "square's top right (the hue)" 226 40 00ff00
    expect_colour "square's bottom" 120 246 000000
    expect_colour "strip's top row" 254 39 ff0000
    expect_colour "swatch" 213 268 00ff00
    expect_colour "Cancel face" 132 315 2c2b29
    expect_colour "Use color face" 223 315 dbcfbd
  }
  check_screenshot picker_colours

  # Sent, not posted: the picker's loop must end without waiting for the next message.
  picker click $use_color >/dev/null
  wait_picker_gone
  expect_eventually "status after Use color" "Draft changes ready to apply." text $status_line
  expect_eq "studio in front after the picker" "$(driver state)" "0 1"
  expect_eq "the picked colour in the draft" "$(exported_key GradientFrom)" "GradientFrom=65280"

  # Apply writes what the pickers gave: the start colour above and the widget's glow
  # colour (the COLORREF 0x00C0B0A0 reads #A0B0C0).
  driver click $music_tab >/dev/null
  open_picker $glow_color
  expect_eq "hex of the COLORREF 0x00C0B0A0" "$(picker text $hex_edit)" "#A0B0C0"
  picker set-text $hex_edit "#102030" >/dev/null
  picker click $use_color >/dev/null
  wait_picker_gone
  driver click $apply >/dev/null
  local settings_file="$data_folder/settings.ini"
  e2e_wait_on "${e2e_background_pid[studio]}" "the studio" "the glow colour was not applied" \
    grep -qs '^CoverAccent=3153936' "$settings_file"
  expect_eq "start colour applied" "$(grep -a '^GradientFrom=' "$settings_file" | tr -d '\r')" "GradientFrom=65280"
  expect_eq "glow colour applied" "$(grep -a '^CoverAccent=' "$settings_file" | tr -d '\r')" "CoverAccent=3153936"

  # Cancel, the system menu's Close and Escape change nothing.
  open_picker $gradient_to
  picker set-text $hex_edit "#123456" >/dev/null
  picker click $cancel_color >/dev/null
  wait_picker_gone
  open_picker $gradient_to
  picker set-text $hex_edit "#123456" >/dev/null
  driver picker close >/dev/null
  wait_picker_gone
  open_picker $gradient_to
  picker set-text $hex_edit "#123456" >/dev/null
  xdotool key Escape
  wait_picker_gone
  expect_eq "the end colour after three refusals" "$(exported_key GradientTo)" "GradientTo=16777215"

  # The real keyboard: an incomplete text and Enter do nothing; a colour and Enter
  # take it. The COLORREF 0x00FF8000 reads #0080FF.
  open_picker $background_button
  xdotool key ctrl+a type --delay 60 '#0080F'
  xdotool key Return
  e2e_sleep 1
  expect_eq "Enter with five digits" "$(picker count)" 1
  xdotool type --delay 60 'F'
  expect_eventually "typed" "#0080FF" picker text $hex_edit
  xdotool key Return
  wait_picker_gone
  expect_eq "background from the keyboard" "$(exported_key Background)" "Background=16744448"
  open_picker $background_button
  expect_eq "hex of the COLORREF 0x00FF8000" "$(picker text $hex_edit)" "#0080FF"

  # The real mouse dragged over the square.
  local x y
  read -r x y _ < <(picker client)
  xdotool mousemove $((x + 120)) $((y + 100)) mousedown 1 mousemove $((x + 227)) $((y + 39)) mouseup 1
  expect_eventually "a real drag to the top right" "#0080FF" picker text $hex_edit
  xdotool mousemove $((x + 20)) $((y + 39)) click 1
  expect_eventually "a real click at the top left" "#FFFFFF" picker text $hex_edit
  picker click $cancel_color >/dev/null
  wait_picker_gone
  close_studio
}

# At 125 % and 150 % the frame grows and the client area keeps the picker's layout.
color_picker_dpi() {
  start_display 1920 1200
  local dpi
  for dpi in 120 144; do
    e2e_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    e2e_restart_wine || exit 1
    studio_start
    expect_eq "window DPI" "$(driver client | cut -d' ' -f5)" "$dpi"
    open_picker $gradient_from
    expect_picker_fits "$dpi DPI"
    local ww wh
    read -r _ _ ww wh < <(picker frame)
    echo "picker window at $dpi DPI: $ww x $wh"
    picker click $cancel_color >/dev/null
    wait_picker_gone
    close_studio
  done
}

# --- releases and updates ----------------------------------------------------------

releases_button=120
system_tab=404
update_server=142
check_updates=138
build_setting() { grep "^$1:" "$build/CMakeCache.txt" | cut -d= -f2-; }
# Lines a marker program wrote, one per start (0 when it never ran).
runs_of() { if [ -f "$1.runs.txt" ]; then wc -l <"$1.runs.txt"; else echo 0; fi; }

# "GitHub releases" opens the latest-release page of the repository that release-repo.txt
# beside the studio names, through the shell's handler of https addresses (here a
# marker program registered in the scenario's prefix, which records the address).
releases() {
  start_display 1366 768
  local browser="$dir/browser/browser.exe" repo_file="$dir/app/release-repo.txt"
  mkdir -p "$dir/browser"
  cp "$tools/marker.exe" "$browser"
  e2e_reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ /d "\"$(win_path "$browser")\" \"%1\"" /f ||
    fail "no https handler registered"
  local page
  page="https://$(build_setting ORVEL_RELEASE_SERVICE_HOST)/orvel-tests/pack-studio/releases/latest"
  studio_start
  driver click $library_tab >/dev/null

  driver click $releases_button >/dev/null
  expect_eq "without release-repo.txt" "$(driver text $status_line)" \
    "The publisher has not configured the GitHub release channel."
  # 257 bytes that would trim to a valid name, then a space inside the name.
  printf 'orvel-tests/pack-studio%234s' '' >"$repo_file"
  driver click $releases_button >/dev/null
  expect_eq "release-repo.txt of 257 bytes" "$(driver text $status_line)" \
    "The publisher has not configured the GitHub release channel."
  printf 'orvel-tests/pack studio\r\n' >"$repo_file"
  driver click $releases_button >/dev/null
  expect_eq "a space inside the name" "$(driver text $status_line)" \
    "The publisher has not configured the GitHub release channel."
  expect_eq "nothing opened so far" "$(runs_of "$browser")" 0

  driver set-text $status_line "" >/dev/null
  printf 'orvel-tests/pack-studio\r\n' >"$repo_file"
  driver click $releases_button >/dev/null
  while e2e_in_time; do [ "$(runs_of "$browser")" != 0 ] && break; e2e_sleep 0.1; done
  expect_eq "the address opened" "$(cut -f1 "$browser.runs.txt" 2>/dev/null | tr -d '\r')" "\"$page\""
  expect_eq "status after opening" "$(driver text $status_line)" ""

  e2e_reg delete 'HKCR\https' /f
  driver click $releases_button >/dev/null
  expect_eq "without a handler" "$(driver text $status_line)" "Windows could not open GitHub releases."
  close_studio
}

# "Check for updates" stores the update server typed on the System page (only when it
# differs from the stored one) and starts OrvelUpdate.exe beside the studio without
# arguments (a marker program under that name records its starts).
check_for_updates() {
  start_display 1366 768
  local updater="$dir/app/OrvelUpdate.exe" host_file="$data_folder/update-host.txt"
  local default_host message
  cp "$tools/markers/OrvelUpdate.exe" "$updater"
  default_host=$(build_setting ORVEL_DEFAULT_UPDATE_HOST)
  message="Enter the public Cloudflare Pages URL, such as project$(build_setting ORVEL_STATIC_HOSTING_SUFFIX)."
  studio_start
  driver click $system_tab >/dev/null
  expect_eq "field without update-host.txt" "$(driver text $update_server)" "$default_host"
  # Waits for the updater's next start and checks it had no arguments and its folder.
  expect_updater_start() {  # what count
    while e2e_in_time; do [ "$(runs_of "$updater")" == "$2" ] && break; e2e_sleep 0.1; done
    expect_eq "$1: updater starts" "$(runs_of "$updater")" "$2"
    expect_eq "$1: arguments and folder" "$(tail -n 1 "$updater.runs.txt" | cut -f 1,2 | tr -d '\r')" \
      "$(printf '\t%s' "$(win_path "$dir/app")")"
  }

  driver click $check_updates >/dev/null
  expect_updater_start "the built-in host" 1
  [ -e "$host_file" ] && fail "the built-in host was written"

  driver set-text $update_server "https://My-Project.pages.dev/" >/dev/null
  driver click $check_updates >/dev/null
  expect_updater_start "a host typed with a scheme, capitals and a slash" 2
  printf 'my-project.pages.dev\r\n' | cmp -s - "$host_file" && echo "ok: stored normalised" ||
    fail "stored: $(od -An -c "$host_file" | tr -d '\n')"
  local inode
  inode=$(stat -c %i "$host_file")
  driver set-text $update_server " my-project.PAGES.dev " >/dev/null
  driver click $check_updates >/dev/null
  expect_updater_start "the same host in another form" 3
  expect_eq "not written again" "$(stat -c %i "$host_file")" "$inode"

  driver set-text $update_server "" >/dev/null
  driver click $check_updates >/dev/null
  expect_updater_start "an empty field" 4
  printf '\r\n' | cmp -s - "$host_file" && echo "ok: the GitHub channel stored" ||
    fail "stored: $(od -An -c "$host_file" | tr -d '\n')"

  # Refused before anything is stored or started.
  cp "$host_file" "$dir/stored-host"
  driver set-text $status_line "" >/dev/null
  for t in "example.com" "my-project.pages.dev:8443" "proj$(printf '\u00e9')ct.pages.dev"; do
    LC_ALL=C.UTF-8 driver set-text $update_server "$t" >/dev/null
    expect_eq "field holds '$t'" "$(driver text $update_server)" "$t"
    driver click $check_updates >/dev/null
    expect_eq "status with '$t'" "$(driver text $status_line)" "$message"
  done
  cmp -s "$host_file" "$dir/stored-host" && echo "ok: update-host.txt unchanged" || fail "update-host.txt changed"
  expect_eq "updater not started by a refused host" "$(runs_of "$updater")" 4

  # update-host.txt cannot be written (a folder holds its name): not started.
  rm -f "$host_file"
  mkdir "$host_file"
  driver set-text $update_server "other.pages.dev" >/dev/null
  driver click $check_updates >/dev/null
  expect_eq "status when the host cannot be saved" "$(driver text $status_line)" "Could not save the update server."
  expect_eq "updater not started" "$(runs_of "$updater")" 4
  rmdir "$host_file"

  rm -f "$updater"
  driver click $check_updates >/dev/null
  expect_eq "status without the updater" "$(driver text $status_line)" "The Orvel update checker is missing."
  expect_eq "the host saved anyway" "$(tr -d '\r\n' <"$host_file")" "other.pages.dev"
  close_studio
}

# "Set up web audio" needs the music consent and the engine beside the studio; then it
# registers the engine as the extension's host and says what to do next.
web_audio_setup() {
  start_display 1366 768
  local failed="Web audio setup failed. Check music consent and the Orvel installation."
  local host_key='HKCU\Software\Microsoft\Edge\NativeMessagingHosts\com.orvelwallpaper.browser'
  studio_start
  driver click $music_tab >/dev/null
  driver click $web_audio >/dev/null
  expect_eq "without the music consent" "$(driver text $status_line)" "$failed"
  e2e_reg add 'HKCU\Software\OrvelWallpaper' /v MusicConsentVersion /t REG_DWORD /d 1 /f || fail "no consent written"
  driver set-text $status_line "" >/dev/null
  driver click $web_audio >/dev/null
  expect_eq "without the engine beside the studio" "$(driver text $status_line)" "$failed"
  e2e_reg_query "$host_key" /ve >/dev/null
  [ $? -eq 0 ] && fail "registered without the engine"

  cp "$tools/marker.exe" "$dir/app/OrvelWallpaper.exe"
  driver set-text $status_line "" >/dev/null
  driver post-click $web_audio >/dev/null
  expect_eq "the message" "$(driver answer-box ok 60000)" "Web audio is ready. Use Get Edge extension to install \
Orvel Wallpaper Web Audio from Microsoft Edge Add-ons. Play audio in a supported tab, then click the extension icon \
in Edge."
  [ -f "$data_folder/OrvelBrowserHost.json" ] && echo "ok: host manifest written" || fail "no host manifest"
  e2e_reg_query "$host_key" /ve >/dev/null
  case $? in
    0) echo "ok: host key written" ;;
    1) fail "no host key" ;;
  esac
  expect_eq "status after the set-up" "$(driver text $status_line)" ""
  close_studio
}

e2e_run_scenario packs color_picker color_picker_dpi releases check_for_updates web_audio_setup
