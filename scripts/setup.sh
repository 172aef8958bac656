#!/usr/bin/env bash
# Installs the Debian packages the pack needs (as root, without questions), or
# says which to install, then configures and builds one preset.
# Usage: scripts/setup.sh [PRESET]   (default: default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          libsdl2-dev libncurses-dev libpng-dev libgtest-dev googletest
          console-data sox tmux xvfb xauth xdotool x11-apps imagemagick)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "setup: installing ${missing[*]}" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null
        apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "setup: these Debian packages are missing; install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -- -k 0
