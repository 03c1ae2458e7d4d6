#!/usr/bin/env bash
# Builds the program and starts it against a simulated logger, or, with
# arguments, passes them to the program for a real logger:
#   scripts/run.sh                 a simulated 3-channel logger on a pseudo-terminal
#   scripts/run.sh -C1             the logger on the infra-red head of port 1
# Needs a display (the program is a desktop window).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY is not set)." >&2
  echo "Run it from a desktop session, or under a virtual display: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
program="$build_dir/src/app/ui/loggerconfig"
simulator="$build_dir/tools/loggersim/loggersim"

if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi

work="$(mktemp -d)"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

"$simulator" --setup tests/data/loggers/multi_3ch_all_blocks.ini --log "$work/commands.log" >"$work/sim.out" &
sim_pid=$!

device=""
for _ in $(seq 1 50); do
  device="$(head -n 1 "$work/sim.out" 2>/dev/null || true)"
  [ -n "$device" ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$device" ]; then
  echo "run.sh: the simulated logger did not start." >&2
  exit 1
fi

echo "Simulated logger on $device (commands it receives: $work/commands.log)"
"$program" "-C$device"
