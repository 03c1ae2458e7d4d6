#!/usr/bin/env bash
# Renders the channel page (pulse, analogue, two inputs), the logging page and
# the alarm dialog (collapsed and expanded) to PNG files.
# Usage: scripts/screenshots_pages.sh [output folder]   (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
out_dir="${1:-$build_dir/screenshots}"
[ -f "$build_dir/build.ninja" ] || cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j2 --target page_gallery
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build_dir/tests/gui/pages/page_gallery" "$out_dir"
