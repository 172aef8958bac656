#!/usr/bin/env bash
# Installs the Debian packages the pack needs (as root, without questions), or says
# which to install, then configures a build tree.
#
#   scripts/setup.sh play          what building and playing need; configures build/
#                                  (a fresh tree without the tests; a tree that exists
#                                  is kept as it is configured). Builds nothing.
#   scripts/setup.sh test [PRESET] the test tools as well; configures PRESET (default:
#                                  default) with the tests and builds all of it.
#
# GAMEPACK_WERROR=ON in the environment makes the test build treat compiler warnings
# as errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-test}
preset=${2:-default}

play_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libncurses-dev libpng-dev
               console-data)
# The packaging tests: dpkg-dev (dpkg-shlibdeps, for the package's dependencies),
# lintian, desktop-file-utils, appstream and man-db check the package and its pieces.
test_packages=(libgtest-dev clang libclang-rt-dev clang-format sox tmux xvfb xauth
               xdotool x11-apps x11-xkb-utils imagemagick dpkg-dev lintian
               desktop-file-utils appstream man-db)
case $mode in
    play) packages=("${play_packages[@]}") ;;
    test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: scripts/setup.sh play | test [PRESET]" >&2; exit 2 ;;
esac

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

if [ "$mode" = play ]; then
    if [ ! -f build/CMakeCache.txt ]; then
        cmake --preset default -DGAMEPACK_TESTS=OFF >/dev/null
    fi
    exit 0
fi
cmake --preset "$preset" -DGAMEPACK_TESTS=ON -DGAMEPACK_WERROR="${GAMEPACK_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" -- -k 0
