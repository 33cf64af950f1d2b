#!/usr/bin/env bash
# The browser build compiles zlib and libpng itself, from Debian's own sources of the versions the
# desktop build links: the page writes and reads PNG pictures with the same code as the desktop.
# Usage: web_sources.sh FOLDER. Fetches the source packages once (apt-get source, with a source
# list of its own, so the machine's apt set-up is not changed) and unpacks them into FOLDER/zlib
# and FOLDER/libpng.
set -euo pipefail
folder=$1
[ -f "$folder/zlib/deflate.c" ] && [ -f "$folder/libpng/pngwrite.c" ] && exit 0
mkdir -p "$folder/apt/lists/partial" "$folder/download"
folder=$(cd "$folder" && pwd)
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat > "$folder/apt/sources.list" <<LIST
deb-src http://deb.debian.org/debian $suite main
deb-src http://deb.debian.org/debian $suite-updates main
LIST
options=(-o "Dir::Etc::sourcelist=$folder/apt/sources.list" -o "Dir::Etc::sourceparts=-"
         -o "Dir::State::Lists=$folder/apt/lists" -o "APT::Sandbox::User=root" -qq)
apt-get "${options[@]}" update
(cd "$folder/download" && apt-get "${options[@]}" source --download-only zlib libpng1.6)
unpack() {  # unpack NAME TARBALL-PATTERN
    local tarball
    tarball=$(ls "$folder"/download/$2 | head -n 1)
    rm -rf "$folder/$1" && mkdir -p "$folder/$1"
    tar -xf "$tarball" -C "$folder/$1" --strip-components=1
}
unpack zlib 'zlib_*.orig.tar.*'
unpack libpng 'libpng1.6_*.orig.tar.*'
