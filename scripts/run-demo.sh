#!/usr/bin/env bash
# Sets up the machine, builds, and starts the tool against the built-in station simulator.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh"
"$here/scripts/build.sh"
build=${BUILD_DIR:-$here/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A machine without a desktop still runs the program, on a virtual display;
  # Ctrl-C ends it together with its simulator.
  echo "No display found: running on a virtual display (xvfb-run)." >&2
  exec xvfb-run -a "$build/bin/Ondrix-40" --demo "$@"
fi
exec "$build/bin/Ondrix-40" --demo "$@"
