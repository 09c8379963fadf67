#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
# Warnings are errors in CI builds (.ci/run sets ONDRIX_WERROR=ON).
werror=${ONDRIX_WERROR:-OFF}
[ "${CI:-}" = "true" ] && werror=ON
flags=()
# CI needs no debug information: without it the build is markedly faster.
# Developers keep it (ONDRIX_DEBUG_INFO=OFF drops it for them too).
debug_info=${ONDRIX_DEBUG_INFO:-ON}
[ "${CI:-}" = "true" ] && debug_info=${ONDRIX_DEBUG_INFO:-OFF}
if [ "$debug_info" = "OFF" ]; then
  flags+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRIX_WERROR=$werror "${flags[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
