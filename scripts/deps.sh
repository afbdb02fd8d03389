#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that building, running and testing Lumarind need, when
# any of them is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libbenchmark-dev
  libx11-dev libxtst-dev libxfixes-dev libxext-dev
  fonts-liberation2
  xvfb xdotool x11-utils x11-xserver-utils
  xscreensaver xscreensaver-data-extra
  xserver-xorg-core xserver-xorg-video-dummy
  desktop-file-utils libxml2-utils groff-base man-db dpkg-dev qt6-qpa-plugins
  clang
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# libFuzzer's runtime comes with the compiler runtime package of the installed clang.
if command -v clang >/dev/null 2>&1; then
  major=$(clang -dumpversion | cut -d. -f1)
  runtime="libclang-rt-${major}-dev"
  status=$(dpkg-query -W -f='${Status}' "$runtime" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$runtime")
fi

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# A clang installed just now brings its runtime package name only now.
if ! dpkg-query -W -f='${Status}' "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev" 2>/dev/null |
  grep -q "install ok installed"; then
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev" || true
fi
