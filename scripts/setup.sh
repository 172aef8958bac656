#!/usr/bin/env bash
# Installs the Debian packages the pack needs (as root, without questions), or prints
# one line that installs every missing one (as an ordinary user), then configures a
# build tree.
#
#   scripts/setup.sh play          what building and playing need; configures build/
#                                  (a fresh tree without the tests; a tree that exists
#                                  is kept as it is configured). Builds nothing.
#   scripts/setup.sh web           what building the page needs (Debian's emscripten
#                                  and node); configures build-web/. Builds nothing.
#   scripts/setup.sh test [PRESET] the test tools as well (among them emscripten, node,
#                                  chromium and the npm packages of the page's tests
#                                  and benchmark);
#                                  configures PRESET (default: default) with the tests
#                                  and builds all of it. The page itself is built by its
#                                  tests (tests/web/run build). Stops when the node on
#                                  PATH is older than the npm lock file needs.
#
# GAMEPACK_WERROR=ON in the environment makes the test build treat compiler warnings
# as errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-test}
preset=${2:-default}

play_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libncurses-dev libpng-dev
               console-data)
# The page: built with Debian's emscripten (its helpers need node), tested in Debian's
# chromium. The packaging tests: dpkg-dev (dpkg-shlibdeps, for the package's
# dependencies), lintian, desktop-file-utils, appstream and man-db check the package
# and its pieces.
web_packages=(emscripten nodejs)
test_packages=(libgtest-dev clang libclang-rt-dev clang-format sox tmux xvfb xauth
               xdotool x11-apps x11-xkb-utils imagemagick dpkg-dev lintian
               desktop-file-utils appstream man-db "${web_packages[@]}" chromium)
case $mode in
    play) packages=("${play_packages[@]}") ;;
    web) packages=("${play_packages[@]}" "${web_packages[@]}") ;;
    test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: scripts/setup.sh play | web | test [PRESET]" >&2; exit 2 ;;
esac
# The page's tests install Playwright's client with npm: Debian's node has it in a
# package of its own, another node (NodeSource's, say) brings its own.
if [ "$mode" = test ] && ! command -v npm >/dev/null; then
    packages+=(npm)
fi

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
        # One line to run as root: through sudo where there is one, else su (a
        # minimal Debian has su, not sudo). The package lists first: a machine that
        # never fetched them finds none of the packages.
        packages="${missing[*]}"
        if command -v sudo >/dev/null; then
            install="sudo apt-get update && sudo apt-get install $packages"
        else
            install="su -c 'apt-get update && apt-get install $packages'"
        fi
        echo "setup: missing Debian packages; install them with: $install" >&2
        exit 1
    fi
fi

if [ "$mode" = play ]; then
    if [ ! -f build/CMakeCache.txt ]; then
        cmake --preset default -DGAMEPACK_TESTS=OFF >/dev/null
    fi
    exit 0
fi
if [ "$mode" = web ]; then
    if [ ! -f build-web/CMakeCache.txt ]; then
        NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
    fi
    exit 0
fi

# The page's tests: Playwright's client from npm; the page's benchmark: xterm.js, the
# terminal it measures the page beside. Each installed as its lock file says whenever it
# changed. The node on PATH runs them, so it must fit what the lock files' packages ask
# for; npm's own warnings are shown.
for folder in tests/web bench; do
    if ! unfit=$(node scripts/node-engines.js "$folder/package-lock.json"); then
        echo "setup: ${unfit:-node cannot run scripts/node-engines.js}" >&2
        exit 1
    fi
    if ! cmp -s "$folder/package-lock.json" "$folder/node_modules/.gamepack-lock"; then
        echo "setup: installing the npm packages of $folder" >&2
        (cd "$folder" && npm ci --engine-strict --no-audit --no-fund >/dev/null)
        cp "$folder/package-lock.json" "$folder/node_modules/.gamepack-lock"
    fi
done

cmake --preset "$preset" -DGAMEPACK_TESTS=ON -DGAMEPACK_WERROR="${GAMEPACK_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" -- -k 0
