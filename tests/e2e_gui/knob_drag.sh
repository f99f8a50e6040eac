#!/usr/bin/env bash
# A rotary knob dragged with the real pointer (xdotool) on the virtual display: 50 pixels up from
# 0.5 gives 0.7 by the drag rule, and after the release the pointer is back at the press point.
# Run under tools/scripts/with-xvfb.sh; $1 is corvane_knobprobe.
set -euo pipefail
probe=$1
out=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; rm -f "$out"' EXIT

"$probe" >"$out" 2>/dev/null &
pid=$!
for _ in $(seq 100); do
    grep -q '^ready' "$out" && break
    sleep 0.1
done
grep -q '^ready' "$out" || { echo "knob_drag: the probe window did not come up" >&2; exit 1; }

xdotool mousemove 100 100
sleep 0.2
xdotool mousedown 1
for _ in $(seq 10); do
    xdotool mousemove_relative -- 0 -5
    sleep 0.05
done
sleep 0.2
xdotool mouseup 1
# Read while the probe still runs: once its last client leaves, the X server resets and the
# pointer goes back to the middle of the screen.
sleep 0.3
location=$(xdotool getmouselocation)
for _ in $(seq 50); do
    grep -q '^pointer' "$out" && break
    sleep 0.1
done

status=0
released=$(sed -n 's/^released //p' "$out")
if [ "$released" != "0.7000" ]; then
    echo "knob_drag: value after dragging 50 pixels up from 0.5 is '$released', not 0.7000" >&2
    status=1
fi
case "$location" in
    "x:100 y:100 "*) ;;
    *) echo "knob_drag: pointer at '$location' after the release, not at the press point" >&2
       status=1 ;;
esac
[ "$status" = 0 ] || cat "$out" >&2
exit "$status"
