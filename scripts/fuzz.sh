#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (or $FUZZ_BUILD_DIR) and runs it
# for SECONDS on its seed corpus (tests/fuzz/TARGET/) and what earlier runs
# found (build-fuzz/corpus/TARGET/). A crash, a leak, a timeout or running
# out of memory fails the run and leaves the input in build-fuzz/findings/TARGET/.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options ...]
#   scripts/fuzz.sh --list
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
targets=(modbus_answer command_reply settings_reader settings_catalog_check firmware_file firmware_key hart_tokenizer)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 2 ] || [[ ! " ${targets[*]} " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options ...]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 1
fi
target=$1
seconds=$2
shift 2

build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
# Debug keeps Qt's and our assertions; -O1 runs many more inputs a second.
# Without precompiled headers this tree also shows a missing include.
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DONDRIX_FUZZ=ON -DONDRIX_PCH=OFF \
  -DONDRIX_BUILD_TESTS=OFF -DONDRIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target" --parallel "$(nproc)"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/bin/llvm-symbolizer-14 ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp:print_suppressions=0}
echo "fuzz_$target: $seconds s"
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" "$here/tests/fuzz/$target"
