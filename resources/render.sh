#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the pictures built into the program from their SVG sources in this folder.
# The PNGs are committed, so the build never needs this; run it after changing an SVG
# (needs rsvg-convert from librsvg2-bin and the DejaVu fonts from fonts-dejavu-core). The
# instruction picture in the other languages of po/ is drawn by the build (translated_picture.cpp).
set -euo pipefail
cd "$(dirname "$0")"

# The 16 px icon has its own pixel-aligned drawing; the larger sizes scale the main one.
rsvg-convert --width 16 --height 16 icon-16.svg --output icon-16.png
for size in 32 48 128 512; do
    rsvg-convert --width "$size" --height "$size" icon.svg --output "icon-$size.png"
done
# The instruction picture draws logo.svg and icon.svg into itself.
rsvg-convert --width 1680 --height 1260 instructions.svg --output instructions.png
# Drawn at the view's size when the window opens, exactly as large as the view places the picture
# (649 × 486 of 649 × 488), so start-up neither reads the large one nor scales this one.
rsvg-convert --width 649 --height 486 instructions.svg --output instructions-649.png
