#!/usr/bin/env bash
# Renders the main window (each mode), the debug window and the progress window
# to PNG files, without a display, for a person to look at.
#   scripts/screenshots_window.sh [OUTPUT_DIR]   (default build/screenshots/window)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
out="${1:-$build_dir/screenshots/window}"
cmake --build "$build_dir" -j2 --target window_screens
QT_QPA_PLATFORM=offscreen "$build_dir/tests/gui/window/window_screens" "$out"
