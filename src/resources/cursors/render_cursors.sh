#!/usr/bin/env bash
# Renders the cursor drawings (SVG) to the PNG files the program loads.
# Run after changing a drawing; needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
for drawing in *.svg; do
  convert -background none "$drawing" "PNG32:${drawing%.svg}.png"
done
