#!/usr/bin/env bash
# Builds the Debian packages (loggerconfig, loggerconfig-cli, loggersim) with
# the hardening flags into build-deb/ (or $PACKAGE_DIR) and checks them with
# lintian. LOGGERCONFIG_GUI=OFF in CMAKE_ARGS leaves out the window package.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the package build needs beyond the build itself: cpack's DEB generator
# reads library dependencies with dpkg-shlibdeps, and lintian checks the result.
source scripts/install_missing.sh
install_missing dpkg-dev lintian fakeroot file

package_dir="${PACKAGE_DIR:-build-deb}"
cmake -S . -B "$package_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLOGGERCONFIG_HARDENING=ON -DLOGGERCONFIG_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  ${CMAKE_ARGS:-}
targets=(loggerconfig-cli loggersim man_pages)
grep -q '^LOGGERCONFIG_GUI:BOOL=ON' "$package_dir/CMakeCache.txt" && targets+=(loggerconfig)
cmake --build "$package_dir" --target "${targets[@]}"
(cd "$package_dir" && rm -f ./*.deb && cpack -G DEB)
# A package that was not checked is not ready: no lintian is a failure.
lintian --fail-on error,warning --display-info "$package_dir"/*.deb
