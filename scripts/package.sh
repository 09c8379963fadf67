#!/usr/bin/env bash
# Builds the Debian package ondrix40_VERSION_ARCH.deb in build-package/ (or
# $PACKAGE_BUILD_DIR): a release build without tests and benchmarks, manual
# pages from the programs' --help, dependencies from dpkg-shlibdeps.
#   scripts/package.sh     then: sudo apt install ./build-package/ondrix40_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh"
build=${PACKAGE_BUILD_DIR:-$here/build-package}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DONDRIX_BUILD_TESTS=OFF -DONDRIX_BUILD_BENCH=OFF \
  -DONDRIX_MANPAGES=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB)
ls -1 "$build"/ondrix40_*.deb
