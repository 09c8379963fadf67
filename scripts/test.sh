#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test. Exits non-zero when any test fails.
#
#   scripts/test.sh              the normal build in build/ (or $BUILD_DIR)
#   scripts/test.sh --sanitize   the whole suite built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer (Debug, without the
#                                benchmarks) in build-sanitize/ (or $SANITIZE_BUILD_DIR)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh"

if [ "${1:-}" = "--sanitize" ]; then
  build=${SANITIZE_BUILD_DIR:-$here/build-sanitize}
  # Debug keeps the assertions; -Og -g1 keeps the build and the tests fast
  # enough and the sanitizers' reports readable (files and lines).
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-Og -g1" \
    -DONDRIX_SANITIZE=ON -DONDRIX_BUILD_BENCH=OFF >/dev/null
  # Every report ends the program with an error, so the test fails; the
  # tests are listed by running them, so this holds for the build as well.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp:print_suppressions=0}
  cmake --build "$build" --parallel "$(nproc)"
  cd "$build"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j "$(nproc)"
  exit 0
elif [ $# -gt 0 ]; then
  echo "usage: scripts/test.sh [--sanitize]" >&2
  exit 1
fi

"$here/scripts/build.sh"
build=${BUILD_DIR:-$here/build}
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$(nproc)"
