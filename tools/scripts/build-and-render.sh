#!/usr/bin/env bash
# Builds both plug-ins and renders the built-in demo voice through the VST3 into demo-voice.wav
# (32-bit float, so that nothing the plug-in gives is clipped):
# the voice sings, a freeze takes hold of it at 2 s, the voice stops at 3 s and the frozen voice
# holds on alone until 7 s. The freeze is switched as a user would switch it: by automating the
# plug-in's FREEZE host parameter (tools/scripts/demo-render-args.sh). The plug-in keeps its
# files in a temporary application-data folder, never the user's own.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Corvane_All corvane_render
source tools/scripts/demo-render-args.sh
./build/tools/corvane_render "${demo_render_args[@]}" --out demo-voice.wav "$@"
