#!/usr/bin/env bash
# Makes the pictures of README from the key scripts beside this file, through the program's
# headless harness: each script's last screen, in the 4:3 shape the screen shows it (the
# screenshot is taken in as a painting and exported at scale 1, 640 x 480).
#   docs/make_pictures.sh [PROGRAM]      (PROGRAM: build/quilla-dotwork by default)
# paint-mode.keys starts on the sample painting; menus.keys starts from the opening.
set -euo pipefail
docs=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$docs/../build/quilla-dotwork}")
sample=$(dirname "$program")/resources/EYES.QD1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sample" "$work/EYES.QD1"
cd "$work"

picture() {  # NAME [PAINTING]: docs/NAME.keys to docs/NAME.png
    "$program" --headless --keys "$docs/$1.keys" --png screen.png ${2:+"$2"}
    "$program" --import screen.png SCREEN.QD1 --force
    "$program" --export SCREEN.QD1 "$docs/$1.png" --scale 1
    echo "docs/$1.png"
}

picture paint-mode EYES.QD1
picture menus
