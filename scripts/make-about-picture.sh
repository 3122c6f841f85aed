#!/usr/bin/env bash
# Draws the About window's picture, a cabinet of numbered inventory boxes, with ImageMagick and writes it as the
# JPEG that src/about/about.qrc embeds. Run it again only to change the picture; the build uses the committed file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/src/about/about_picture.jpg"

# Drawn four times larger than shown, then scaled down, for smooth edges.
/usr/bin/convert -size 452x548 gradient:'#2f5d8a'-'#9cc3e6' \
    -fill '#8b5a2b' -stroke '#4a2e12' -strokewidth 8 -draw 'rectangle 56,120 396,500' \
    -fill '#c89a62' -stroke '#4a2e12' -strokewidth 6 \
    -draw 'rectangle 76,140 376,236' -draw 'rectangle 76,256 376,352' -draw 'rectangle 76,372 376,480' \
    -stroke '#5b3a1a' -strokewidth 4 -fill '#e9c46a' \
    -draw 'rectangle 96,160 176,226' -draw 'rectangle 196,176 266,226' -draw 'rectangle 286,150 356,226' \
    -fill '#f4a261' -draw 'rectangle 96,290 196,342' -draw 'rectangle 216,270 296,342' -draw 'rectangle 306,300 356,342' \
    -fill '#90be6d' -draw 'rectangle 96,392 166,470' -draw 'rectangle 186,410 276,470' -draw 'rectangle 296,398 356,470' \
    -fill '#ffffff' -stroke '#1d3557' -strokewidth 6 -draw 'roundrectangle 150,20 302,100 18,18' \
    -fill '#1d3557' -stroke none -font DejaVu-Sans-Bold -pointsize 56 -gravity north -annotate +0+26 'INV' \
    -resize 113x137 -quality 92 "$out"
echo "wrote $out"
