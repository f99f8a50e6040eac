#!/usr/bin/env bash
# Builds the Windows deliverables (tools/scripts/build-windows.sh, in build-win) and the Linux
# release ones they are compared with (build), then runs the Windows render tool under wine64,
# headless, on both Windows binaries (tests/windows/check_windows.py): identity and layouts,
# processing at 44100 and 96000 Hz in blocks of 1, 64 and 4096, the state round trip and the
# freeze end to end. The editor is left to the Linux build's tests.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ "${CORVANE_SKIP_INSTALL:-0}" != 1 ]; then
    bash tools/scripts/install-deps.sh
fi
CORVANE_SKIP_INSTALL=1 bash tools/scripts/build-windows.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target Corvane_VST3 Corvane_VST corvane_render \
    ${CORVANE_BUILD_JOBS:+-j "$CORVANE_BUILD_JOBS"}
python3 tests/windows/check_windows.py --windows-build build-win --linux-build build
