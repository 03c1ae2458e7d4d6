#!/usr/bin/env bash
# Builds everything and runs every test (unit, end-to-end, window tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The programs under test keep every read in a register and remember their
# settings; give them a home of their own so a test run never writes into the
# user's register or settings.
test_home="$(mktemp -d)"
trap 'rm -rf "$test_home"' EXIT
export XDG_DATA_HOME="$test_home/data" XDG_CONFIG_HOME="$test_home/config"
# Most tests wait on the simulated logger's line pacing and the link's pauses
# rather than compute, so more of them run at once than there are cores.
ctest --test-dir "$build_dir" --output-on-failure -j"${TEST_JOBS:-4}" "$@"
