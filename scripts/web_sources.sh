#!/usr/bin/env bash
# The browser build compiles zlib and libpng itself, from Debian's own sources of the versions the
# desktop build links: the page writes and reads PNG pictures with the same code as the desktop.
# Usage: web_sources.sh FOLDER. Fetches the source packages once (apt-get source, from the
# machine's own archives through a source list of its own, so the machine's apt set-up is not
# changed) and unpacks them into FOLDER/zlib and FOLDER/libpng.
set -euo pipefail
folder=$1
[ -f "$folder/zlib/deflate.c" ] && [ -f "$folder/libpng/pngwrite.c" ] && exit 0
mkdir -p "$folder/apt/lists/partial" "$folder/download"
folder=$(cd "$folder" && pwd)
# The machine's own Debian archives, asked for their sources instead of their packages.
mkdir -p "$folder/apt/sources.list.d"
: > "$folder/apt/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$list" ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >> "$folder/apt/sources.list"
    fi
done
for sources in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$sources" ]; then
        sed 's/^Types:.*/Types: deb-src/' "$sources" > "$folder/apt/sources.list.d/${sources##*/}"
    fi
done
options=(-o "Dir::Etc::sourcelist=$folder/apt/sources.list"
         -o "Dir::Etc::sourceparts=$folder/apt/sources.list.d"
         -o "Dir::State::Lists=$folder/apt/lists" -o "APT::Sandbox::User=root" -qq)
apt-get "${options[@]}" update
# The release's own versions: the archives of later fixes keep no sources of their own here.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
(cd "$folder/download" && apt-get "${options[@]}" source -t "$suite" --download-only zlib libpng1.6)
unpack() {  # unpack NAME TARBALL-PATTERN
    local tarball
    tarball=$(ls "$folder"/download/$2 | head -n 1)
    rm -rf "$folder/$1" && mkdir -p "$folder/$1"
    tar -xf "$tarball" -C "$folder/$1" --strip-components=1
}
unpack zlib 'zlib_*.orig.tar.*'
unpack libpng 'libpng1.6_*.orig.tar.*'
