#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages Lumarind needs, when any of them is missing. Uses sudo when
# not run as root.
#
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that and everything the tests, the fuzzer and the benchmarks need
set -euo pipefail

# Building and running vantrel; xvfb, xdotool, x11-apps (xwd) and netpbm show it and take its
# pictures on a machine without a display. The idle watcher's mechanisms need the X server's SYNC
# extension and the Wayland client library with the idle protocols' descriptions.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev libxcb1-dev qt6-qpa-plugins
  libxcb-sync-dev libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
  fonts-liberation2
  xvfb xdotool x11-apps netpbm
)

# Everything else the test command runs.
test_packages=(
  libgtest-dev libbenchmark-dev
  libx11-dev libxtst-dev libxfixes-dev libxext-dev libxft-dev
  x11-utils x11-xserver-utils
  xscreensaver xscreensaver-data xscreensaver-data-extra xdaliclock
  xserver-xorg-core xserver-xorg-video-dummy
  openbox metacity icewm fluxbox xfwm4 mutter kwin-x11 dbus-daemon
  sway swayidle xwayland wtype grim
  gnome-shell gjs kwin-wayland plasma-workspace plasma-desktop qtwayland5 weston
  desktop-file-utils libxml2-utils groff-base man-db dpkg-dev file lintian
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

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# A clang installed just now names its runtime package only now.
if [[ $set_name == test ]] && ! installed "$(clang_runtime)"; then
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$(clang_runtime)"
fi
