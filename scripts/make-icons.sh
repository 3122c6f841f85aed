#!/usr/bin/env bash
# Renders the application's icon data/icons/vorsel.svg into the PNG sizes that the install rule puts into the hicolor
# theme, data/icons/SIZE/vorsel.png. Needs rsvg-convert (Debian package librsvg2-bin). Run it again only after
# changing the drawing; the install rule uses the committed files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$root/data/icons/$size"
    rsvg-convert --width "$size" --height "$size" --output "$root/data/icons/$size/vorsel.png" \
        "$root/data/icons/vorsel.svg"
done
echo "wrote data/icons/*/vorsel.png"
