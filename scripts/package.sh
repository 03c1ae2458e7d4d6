#!/usr/bin/env bash
# Builds the Debian packages (loggerconfig, loggerconfig-cli, loggersim) with
# the hardening flags into build-deb/ (or $PACKAGE_DIR) and checks them with
# lintian. LOGGERCONFIG_GUI=OFF in CMAKE_ARGS leaves out the window package.
set -euo pipefail
cd "$(dirname "$0")/.."

package_dir="${PACKAGE_DIR:-build-deb}"
cmake -S . -B "$package_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLOGGERCONFIG_HARDENING=ON -DLOGGERCONFIG_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  ${CMAKE_ARGS:-}
targets=(loggerconfig-cli loggersim man_pages)
grep -q '^LOGGERCONFIG_GUI:BOOL=ON' "$package_dir/CMakeCache.txt" && targets+=(loggerconfig)
cmake --build "$package_dir" --target "${targets[@]}"
(cd "$package_dir" && rm -f ./*.deb && cpack -G DEB)
if command -v lintian >/dev/null; then
  lintian --display-info "$package_dir"/*.deb
fi
