#!/usr/bin/env bash
# Draws the README's pictures into docs/images:
#   demo-spectrogram.png  the demo voice as the plug-in receives it and as it comes out of the
#                         VST3, rendered exactly as build-and-render.sh renders it, one
#                         spectrogram over the other, with the times of the freeze marked
#   main-view.png and the other pictures of the editor (tools/scripts/screenshots.sh)
# Run after a build of the plug-in and the tools:
#   cmake --build build --target Corvane_VST3 corvane_render corvane_spectrogram corvane_guihost
#   bash tools/scripts/readme-pictures.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
for tool in corvane_render corvane_spectrogram; do
    [ -x "$build/tools/$tool" ] || { echo "readme-pictures: no $build/tools/$tool; build it first" >&2; exit 1; }
done

images=docs/images
mkdir -p "$images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source tools/scripts/demo-render-args.sh
"$build/tools/corvane_render" "${demo_render_args[@]}" \
    --write-input "$work/received.wav" --out "$work/through.wav"
"$build/tools/corvane_spectrogram" --out "$images/demo-spectrogram.png" \
    --title "The demo voice before and through the freeze" \
    --panel "$work/received.wav" "As the plug-in receives it: the demo voice, a sung \"ah\" at 220 Hz, stops at 3 s" \
    --panel "$work/through.wav" "Through the plug-in: the freeze holds the voice from 2 s until it lets go at 7 s, the reverb fades after it" \
    --mark 2 "FREEZE on" --mark 3 "voice stops" --mark 7 "FREEZE off"
echo "readme-pictures: $images/demo-spectrogram.png"

bash tools/scripts/screenshots.sh "$build"
