#!/usr/bin/env bash
# Sets up the machine, builds, and starts the tool against the built-in station simulator.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh"
"$here/scripts/build.sh"
build=${BUILD_DIR:-$here/build}
exec "$build/bin/Ondrix-40" --demo "$@"
