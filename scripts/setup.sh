#!/usr/bin/env bash
# Installs what building and testing need, when it is missing; with --fuzz, what `make fuzz`
# needs as well (clang and its sanitizer and fuzzer runtime); with --web, what the browser build
# and its tests need (emscripten, chromium, python's websocket client for the DevTools protocol,
# and what unpacks the library sources the browser build compiles).
set -euo pipefail

# desktop-file-utils and groff-base: the install test validates the desktop entry and sets the
# man page; shared-mime-info, xdg-utils and libfile-mimeinfo-perl: it asks the installed tree for
# a painting's file type as a file manager does (xdg-mime reads the tree through mimetype). xvfb
# and xdotool: the window's recovery test runs the program in a real window (and imagemagick
# looks at what the window shows).
packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
          desktop-file-utils groff-base shared-mime-info xdg-utils libfile-mimeinfo-perl xvfb
          xdotool imagemagick)
tools=(g++ cmake pkg-config)
if [ "${1:-}" = "--fuzz" ]; then
    packages=(clang libclang-rt-dev)
    tools=(clang++)
elif [ "${1:-}" = "--web" ]; then
    # bzip2 and xz-utils unpack the sources of zlib and libpng (scripts/web_sources.sh).
    packages=(emscripten chromium python3-websocket bzip2 xz-utils)
    tools=(em++ chromium)
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "Please install: ${packages[*]} (this machine has no apt-get)." >&2
            exit 1
        }
    done
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# Another installation may hold the package lock for a while: wait for it rather than fail.
$sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
