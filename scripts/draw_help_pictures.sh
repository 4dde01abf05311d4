#!/bin/sh
# Draws the page-type pictures into OADATA/HELP/img. Needs g++, the Qt 6 development
# files and ffmpeg, which writes the two GIF pictures.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/OADATA/HELP/img"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -o "$work/draw" "$root/scripts/draw_help_pictures.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw" "$out"
for name in wizRP wizHANGMAN; do
    ffmpeg -loglevel error -y -i "$out/$name.png" \
        -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$out/$name.gif"
    rm -f "$out/$name.png"
done
