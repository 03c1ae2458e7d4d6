#!/usr/bin/env bash
# Builds everything and runs every test (unit, end-to-end, window tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Most tests wait on the simulated logger's line pacing and the link's pauses
# rather than compute, so more of them run at once than there are cores.
ctest --test-dir "$build_dir" --output-on-failure -j"${TEST_JOBS:-4}" "$@"
