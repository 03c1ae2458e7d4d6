#!/usr/bin/env bash
# Renders the widgets and charts to PNG files for a person to look at, at
# scale 1, 1.5 and 2 and under a dark palette (one folder each).
# Usage: scripts/screenshots.sh [output folder]   (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
out_dir="${1:-$build_dir/screenshots}"
[ -f "$build_dir/build.ninja" ] || cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j2 --target widget_gallery
. scripts/screenshot_looks.sh
render_looks "$out_dir" "$build_dir/tests/gui/widget_gallery"
