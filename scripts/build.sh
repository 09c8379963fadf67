#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
# Warnings are errors in CI builds (.ci/run sets ONDRIX_WERROR=ON).
werror=${ONDRIX_WERROR:-OFF}
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRIX_WERROR=$werror >/dev/null
cmake --build "$build" --parallel "$(nproc)"
