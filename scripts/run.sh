#!/usr/bin/env bash
# Builds the program and starts it against a simulated logger, or, with
# arguments, passes them to the program for a real logger.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "The program is not built yet."
