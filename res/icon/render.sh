#!/bin/sh
# Renders the icon's PNG sizes from tavrin.svg. The PNGs are committed; run this after
# changing the SVG (needs the Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 24 32 48 256; do
    rsvg-convert --width "$size" --height "$size" tavrin.svg --output "tavrin-$size.png"
done
