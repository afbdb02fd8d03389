#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages Lumarind needs, when any of them is missing. Uses sudo when
# not run as root. Asks nothing (debconf's non-interactive front end, passed through sudo) and
# prints one line per step; apt's and dpkg's own output goes to a log, shown when a step fails.
#
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that and everything the tests, the fuzzer and the benchmarks need
set -euo pipefail

# Building and running vantrel (fontconfig's headers: the program loads the font configuration
# itself while the toolkit starts); xvfb (with xauth for xvfb-run), xdotool, x11-apps (xwd) and
# netpbm show it and take its pictures on a machine without a display. The idle watcher's
# mechanisms need the X server's SYNC extension and the Wayland client library with the idle
# protocols' descriptions; the saver reads the mouse's raw motion through XInput 2.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev libxcb1-dev qt6-qpa-plugins libfontconfig-dev
  libxcb-sync-dev libxcb-xinput-dev libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
  fonts-liberation2
  xvfb xauth xdotool x11-apps netpbm
)

# Everything else the test command runs.
test_packages=(
  libgtest-dev libbenchmark-dev
  libx11-dev libxtst-dev libxfixes-dev libxext-dev libxft-dev
  x11-utils x11-xserver-utils
  xscreensaver xscreensaver-data xscreensaver-data-extra xdaliclock xss-lock xautolock
  xserver-xorg-core xserver-xorg-video-dummy
  openbox metacity icewm fluxbox xfwm4 mutter kwin-x11 dbus-daemon
  picom dunst libnotify-bin
  sway swayidle xwayland wtype grim
  gnome-shell gjs gnome-session-bin kwin-wayland plasma-workspace libkf5config-bin plasma-desktop qtwayland5 weston libnotify-bin
  desktop-file-utils libxml2-utils groff-base man-db dpkg-dev file lintian appstream
  clang
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
set_name=$1

installed() {
  [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true) == "install ok installed" ]]
}

# libFuzzer's runtime comes with the compiler runtime package of the installed clang.
clang_runtime() {
  echo "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [[ $set_name == test ]] && command -v clang >/dev/null 2>&1; then
  installed "$(clang_runtime)" || missing+=("$(clang_runtime)")
fi
((${#missing[@]})) || exit 0

# sudo resets the environment, so the front end's setting goes on its command line.
as_root=(env)
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
log=$(mktemp "${TMPDIR:-/tmp}/lumarind-deps.XXXXXX.log")

# The packages a failed apt-get run names as unknown, without a candidate, or failing to set up.
failed_packages() {
  sed -nE -e "s/^E: Unable to locate package ([^ ]+).*/\1/p" \
    -e "s/^E: Package '([^']+)' has no installation candidate.*/\1/p" \
    -e "s/^E: Version '[^']*' for '([^']+)' was not found.*/\1/p" "$log"
  sed -n '/^Errors were encountered while processing:/,/^E: /{s/^ \([^ ]\+\)$/\1/p}' "$log"
}

# Runs one step (what it does, then apt-get's arguments) with its output in the log.
step() {
  local what=$1
  shift
  echo "deps.sh: $what"
  if ! "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 "$@" \
    </dev/null >>"$log" 2>&1; then
    local names
    names=$(failed_packages | sort -u | tr '\n' ' ')
    echo "deps.sh: FAILED: $what${names:+ (failed: ${names% })}; the log's last lines:" >&2
    tail -n 25 "$log" | sed 's/^/  | /' >&2
    echo "deps.sh: the whole log: $log" >&2
    exit 1
  fi
}

through=
[[ ${as_root[0]} == env ]] || through=" through sudo"
echo "deps.sh: ${#missing[@]} packages of the $set_name set are missing; installing them$through"
step "updating the package lists" update
step "installing ${missing[*]}" install --no-install-recommends "${missing[@]}"

# A clang installed just now names its runtime package only now.
if [[ $set_name == test ]] && ! installed "$(clang_runtime)"; then
  step "installing $(clang_runtime)" install --no-install-recommends "$(clang_runtime)"
fi
rm -f "$log"
echo "deps.sh: installed"
