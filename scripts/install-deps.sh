#!/usr/bin/env bash
# Installs the Debian packages that building and testing tpfasm need.
# Only missing packages are installed; run as root or with sudo at hand.
# Usage: scripts/install-deps.sh [--windows]   (--windows adds mingw-w64 and wine, and for
# the runtime test an X server without a display and mesa's software OpenGL and Vulkan drivers)
# pkg-config, dpkg-dev and man-db serve the package test, cpack's .deb and its man pages;
# lintian checks the .deb as Debian would.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
          clang libclang-rt-14-dev pkg-config dpkg-dev man-db lintian)
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64
             xvfb xauth libgl1-mesa-dri mesa-vulkan-drivers libvulkan1)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
