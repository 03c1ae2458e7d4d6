#!/usr/bin/env bash
# Renders both dial-back dialogs (with and without a hub and signal record), the
# hub records list and the controller page with its profile panel (time and flow
# profile) to PNG files, without a display, for a person to look at, at scale
# 1, 1.5 and 2 and under a dark palette (one folder each).
#   scripts/screenshots_dialback.sh [OUTPUT_DIR]   (default build/screenshots/dialback)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
out="${1:-$build_dir/screenshots/dialback}"
cmake --build "$build_dir" -j2 --target dialback_screens
. scripts/screenshot_looks.sh
render_looks "$out" "$build_dir/tests/gui/dialback/dialback_screens"
