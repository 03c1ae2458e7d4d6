#!/usr/bin/env bash
# Renders the main window (each mode), the debug window and the progress window
# to PNG files, without a display, for a person to look at, at scale 1, 1.5
# and 2 and under a dark palette (one folder each).
#   scripts/screenshots_window.sh [OUTPUT_DIR]   (default build/screenshots/window)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
out="${1:-$build_dir/screenshots/window}"
cmake --build "$build_dir" -j2 --target window_screens
. scripts/screenshot_looks.sh
render_looks "$out" "$build_dir/tests/gui/window/window_screens"

# The real program on a simulated logger under a virtual display, when there is one.
if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null; then
  echo "No Xvfb or ImageMagick: skipping the shot of the program on a simulated logger."
  exit 0
fi
cmake --build "$build_dir" -j2 --target loggerconfig loggersim
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
pids+=($!)
exec 3>&-
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

"$build_dir/tools/loggersim/loggersim" --setup tests/data/loggers/controller_mode1.ini \
  --log "$work/commands.log" >"$work/sim.out" &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device="$(head -n 1 "$work/sim.out")"

QT_QPA_PLATFORM=xcb "$build_dir/src/app/ui/loggerconfig" "-C$device" 2>/dev/null &
pids+=($!)
# The read is over once the last memory block has been asked for and polls follow.
for _ in $(seq 1 300); do
  if grep -A2 '^C041A02137F03$' "$work/commands.log" 2>/dev/null | tail -n 1 | grep -qx 'I'; then break; fi
  sleep 0.1
done
sleep 1
import -window root "$out/main_ir_simulated_logger.png"
echo "wrote $out/main_ir_simulated_logger.png"
