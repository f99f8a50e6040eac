#!/usr/bin/env bash
# Builds both plug-ins and renders the built-in demo voice through the VST3 into demo-voice.wav:
# the voice sings, a freeze takes hold of it at 2 s, the voice stops at 3 s and the frozen voice
# holds on alone until 7 s. The freeze is switched by the demo content definition, which the render
# tool puts into the update folder of a temporary application-data folder (never the user's own).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Corvane_All corvane_render
./build/tools/corvane_render --content resources/content/DemoFreeze.xml --seconds 3 --tail 6 \
    --out demo-voice.wav "$@"
