#!/usr/bin/env bash
# Renders the channel page (pulse, analogue, two inputs), the logging page and
# the alarm dialog (collapsed and expanded) to PNG files, at scale 1, 1.5 and 2
# and under a dark palette (one folder each).
# Usage: scripts/screenshots_pages.sh [output folder]   (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
out_dir="${1:-$build_dir/screenshots}"
[ -f "$build_dir/build.ninja" ] || cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j2 --target page_gallery
. scripts/screenshot_looks.sh
render_looks "$out_dir" "$build_dir/tests/gui/pages/page_gallery"
