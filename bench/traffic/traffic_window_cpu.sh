#!/bin/bash
# CPU of the main program while it monitors the demo station at the smallest
# monitor interval (the 100 ms tick), without and with the traffic window
# open, measured side by side in one run under a virtual display. The
# window's own share is the difference of the two.
#
# usage: bench/traffic/traffic_window_cpu.sh [BIN_DIR] [SECONDS]
set -u
bin=${1:-build/bin}
seconds=${2:-30}
warmup=10
ticks=$(getconf CLK_TCK)

cpu_ticks() { # utime + stime of a process
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

measure() { # $1: label, then the program's extra options
    local label=$1
    shift
    local picture
    picture=$(mktemp --suffix=.png)
    # The run ends by itself after the picture: the demo simulator ends with it.
    xvfb-run -a "$bin/Ondrix-40" --demo --monitor "$@" --screenshot "$picture" \
        --screenshot-delay $(((warmup + seconds + 5) * 1000)) >/dev/null 2>&1 &
    local wrapper=$!
    local pid=""
    for _ in $(seq 100); do
        pid=$(pgrep -P "$wrapper" -x Ondrix-40 || true)
        [ -n "$pid" ] && break
        sleep 0.1
    done
    if [ -z "$pid" ]; then
        echo "$label: the program did not start" >&2
        wait "$wrapper"
        return 1
    fi
    sleep "$warmup"
    local before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    wait "$wrapper"
    rm -f "$picture"
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v l="$label" \
        'BEGIN { printf "%-28s %6.2f %% of a core (%d ticks in %d s)\n", l, 100 * t / hz / s, t, s }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure "monitoring" 
measure "monitoring + traffic window" --traffic
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
