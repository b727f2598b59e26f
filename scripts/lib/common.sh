# Shared by scripts/test and scripts/run: packages, a display, the build.
# shellcheck shell=bash

orvel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$orvel_root/scripts/lib/wine.sh"

orvel_packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  g++-mingw-w64-x86-64-posix wine64 xvfb xauth x11-utils fonts-dejavu-core imagemagick xdotool
  mesa-vulkan-drivers libvulkan1
  python3 openssl iproute2
)

# Parallel jobs for builds and ctest; ORVEL_JOBS lowers it on a shared machine.
orvel_jobs=${ORVEL_JOBS:-$(nproc)}

orvel_log() { printf '[orvel] %s\n' "$*"; }

# Installs whatever of the list is missing (root on a fresh Debian machine).
orvel_ensure_packages() {
  local missing=()
  for p in "${orvel_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  orvel_log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

orvel_xvfb_pid=
# Uses $DISPLAY when an X server answers there, else starts a private Xvfb.
orvel_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -ac >/dev/null 2>&1 &
  orvel_xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  orvel_log "Xvfb did not start on $DISPLAY"
  return 1
}

orvel_stop_display() {
  if [ -n "$orvel_xvfb_pid" ]; then
    kill "$orvel_xvfb_pid" 2>/dev/null || true
    wait "$orvel_xvfb_pid" 2>/dev/null || true
    orvel_xvfb_pid=
  fi
}

# Ends every process of the build tree's Wine prefix.
orvel_stop_wine() {
  local prefix="$orvel_root/build/windows/wineprefix"
  [ -d "$prefix" ] && WINEPREFIX="$prefix" "$orvel_wineserver" -k >/dev/null 2>&1 || true
}

orvel_build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$orvel_jobs"
}
