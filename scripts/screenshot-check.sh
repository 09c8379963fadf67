#!/usr/bin/env bash
# Starts Ondrix-40 under a virtual X display against the demo station, lets it
# connect, upload and monitor, stores a picture of the main window and checks
# that the picture is there and shows something.
#
#   scripts/screenshot-check.sh [PROGRAM_FOLDER] [PICTURE] [STEP OPTIONS ...]
#
# Defaults: build/bin and build/artifacts/main_window.png. The steps are
# --connect --upload --monitor unless other options are given (for example
# --slot 0 to look at the page of slot 0). Exits 77 (skipped) when xvfb-run
# is not installed, non-zero when the run or the picture fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
picture=${2:-$here/build/artifacts/main_window.png}
shift $(($# < 2 ? $# : 2))
steps=("$@")
if [ ${#steps[@]} -eq 0 ]; then
    steps=(--connect --upload --monitor)
fi

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "screenshot-check: xvfb-run is not installed; skipped"
    exit 77
fi
if [ ! -x "$bin/Ondrix-40" ]; then
    echo "screenshot-check: $bin/Ondrix-40 is not built" >&2
    exit 1
fi

mkdir -p "$(dirname "$picture")"
rm -f "$picture"

# The program ends itself once the picture is stored (or its own run limit
# passed); the outer limit only guards against a display that never starts.
status=0
env -u QT_QPA_PLATFORM timeout 150 xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$bin/Ondrix-40" --demo "${steps[@]}" --screenshot "$picture" || status=$?
if [ "$status" -ne 0 ]; then
    echo "screenshot-check: Ondrix-40 ended with code $status" >&2
    exit 1
fi

if [ ! -s "$picture" ]; then
    echo "screenshot-check: no picture at $picture" >&2
    exit 1
fi
signature=$(od -An -tx1 -N8 "$picture" | tr -d ' \n')
if [ "$signature" != "89504e470d0a1a0a" ]; then
    echo "screenshot-check: $picture is not a PNG file" >&2
    exit 1
fi
# Width and height from the IHDR chunk, big-endian at bytes 16 and 20.
read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$picture")
width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
size=$(stat -c %s "$picture")
# A window with the controller picture and filled tables does not compress
# to a few kilobytes; a blank or black grab does.
# A smaller window (a dialog) sets its own floor through the environment.
min_width=${SCREENSHOT_MIN_WIDTH:-1000}
min_height=${SCREENSHOT_MIN_HEIGHT:-600}
min_bytes=${SCREENSHOT_MIN_BYTES:-40000}
if [ "$width" -lt "$min_width" ] || [ "$height" -lt "$min_height" ] || [ "$size" -lt "$min_bytes" ]; then
    echo "screenshot-check: picture too small or empty (${width}x${height}, $size bytes)" >&2
    exit 1
fi
echo "screenshot-check: $picture ${width}x${height}, $size bytes"
