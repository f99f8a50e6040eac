#!/usr/bin/env bash
# Builds both plug-ins and renders the built-in demo voice through the VST3 into demo-voice.wav.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Corvane_All corvane_render
./build/tools/corvane_render --out demo-voice.wav "$@"
