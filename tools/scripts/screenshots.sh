#!/usr/bin/env bash
# Takes the pictures of the editor kept in docs/images from the built VST3, opened by the test
# host (tools/guihost) with the demo voice playing on a virtual display of its own, driven with
# the real pointer and keys (xdotool) and shot with ImageMagick:
#   main-view.png       the editor as it opens: the preset bar and the main view, FREEZE off
#   main-view-held.png  the same with FREEZE clicked on, the held spectrum across its panel
#   preset-menu.png     the preset menu with its "All Presets" sub-menu open
#   question-box.png    the factory-reset question (Shift and a click on the logo), unanswered
# Run after a build of the plug-in and the host:
#   cmake --build build --target Corvane_VST3 corvane_guihost
#   bash tools/scripts/screenshots.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
host="$build/tools/corvane_guihost"
[ -x "$host" ] || { echo "screenshots: no $host; build corvane_guihost first" >&2; exit 1; }

# On a display of its own: the script runs itself again under the virtual display.
if [ -z "${CORVANE_SCREENSHOTS_ON_DISPLAY:-}" ]; then
    exec bash tools/scripts/with-xvfb.sh env CORVANE_SCREENSHOTS_ON_DISPLAY=1 bash "$0" "$@"
fi

images=docs/images
mkdir -p "$images"
work=$(mktemp -d)
"$host" --out "$work/out" --appdata "$work/appdata" --audio report until:done \
    >"$work/host.log" 2>&1 &
pid=$!
trap 'touch "$work/out/done"; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 200); do
    grep -q '^editor ' "$work/out/report.txt" 2>/dev/null && break
    sleep 0.1
done
read -r _ w h < <(grep -m1 '^editor ' "$work/out/report.txt" | tr -d '\r') ||
    { echo "screenshots: the host opened no editor" >&2; cat "$work/host.log" >&2; exit 1; }
# The layout of the built-in content: the view is w / 6.5 high at the bottom, the preset bar
# takes the rest (at most an eighth of the width); FREEZE is the view's first control.
view=$((w * 10 / 65))
bar=$((h - view))
[ $((bar * 8)) -gt "$w" ] && bar=$((w / 8))
freeze_x=$((w * 85 / 1000))
freeze_y=$((h - view + view * 24 / 100))
selector_x=$((w * 196 / 1000 + w * 12 / 100))

# The whole screen, cut to the union of the editor and the windows of that title.
shot() {
    local file=$1 title=${2:-}
    local x0=0 y0=0 x1=$w y1=$h
    if [ -n "$title" ]; then
        for id in $(xdotool search --onlyvisible --name "^$title\$"); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            [ "$X" -lt "$x0" ] && x0=$X
            [ "$Y" -lt "$y0" ] && y0=$Y
            [ $((X + WIDTH)) -gt "$x1" ] && x1=$((X + WIDTH))
            [ $((Y + HEIGHT)) -gt "$y1" ] && y1=$((Y + HEIGHT))
        done
    fi
    [ "$x0" -lt 0 ] && x0=0
    [ "$y0" -lt 0 ] && y0=0
    import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage -strip "$images/$file"
    echo "screenshots: $images/$file"
}

sleep 3 # the window's fade-in
shot main-view.png

xdotool mousemove "$freeze_x" "$freeze_y" click 1
sleep 1.5
shot main-view-held.png
xdotool click 1
sleep 0.5

xdotool mousemove "$selector_x" $((bar / 2)) click 1
sleep 0.8
xdotool key Down
xdotool key Right
sleep 1
shot preset-menu.png menu
xdotool key Escape
xdotool key Escape
sleep 0.5

xdotool mousemove $((bar / 2)) $((bar / 3)) keydown shift click 1 keyup shift
sleep 1
shot question-box.png 'Reset presets \?'
xdotool key Escape
sleep 0.3
