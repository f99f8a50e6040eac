#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests under AddressSanitizer/UBSan/LeakSanitizer
# and under ThreadSanitizer, a minute of fuzzing of each reader of outside input (the content
# definition, the host state and preset files), the Windows deliverables cross-built and checked
# under wine64, and the release build (unit, end-to-end through the built plug-ins, the editor
# through the built VST3 on a virtual display).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/scripts/install-deps.sh
jobs=$(nproc)
# The unit test binaries, one per layer, and their ctest labels. The editor's in-process tests
# (tests/gui: replies, exchange, teardown, opening and closing while audio runs) are part of the
# processor binary.
unit_targets="corvane_dsp_tests corvane_commands_tests corvane_engine_tests corvane_processor_tests"
unit_labels="dsp|commands|engine|processor"
# The editor through the built VST3 on a virtual display (label gui), in each sanitizer build too:
# the plug-in and the host that opens it are built with the sanitizer, and the host fails when
# the sanitizer reports. With them, a knob in a small window dragged with the real pointer.
gui_target="corvane_gui_e2e_tests corvane_gl_tests corvane_knobprobe"

run_ctest() {
    ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 900 "${@:2}"
}

# The sanitizer builds draw the editor's pictures with the release build's tool: instrumented,
# it takes minutes for what it draws in seconds, and the pictures are the same.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target corvane_imagegen
imagegen="$PWD/build/tools/corvane_imagegen"

echo "== address sanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=address \
      -DCORVANE_BENCHMARKS=OFF -DCORVANE_HOST_IMAGEGEN="$imagegen"
cmake --build build-asan --target $unit_targets $gui_target
ASAN_OPTIONS=detect_leaks=1 run_ctest build-asan -L "$unit_labels"
# The editor's host checks memory errors only: at its exit the leak checker trips over the
# dynamic TLS that the system's OpenGL libraries leave behind once unloaded (the loader's own
# allocations, never ours); leaks of our code are the unit tests' to find.
ASAN_OPTIONS=detect_leaks=0 run_ctest build-asan -L gui

echo "== thread sanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=thread \
      -DCORVANE_BENCHMARKS=OFF -DCORVANE_HOST_IMAGEGEN="$imagegen"
cmake --build build-tsan --target $unit_targets $gui_target
TSAN_OPTIONS="suppressions=$PWD/tools/scripts/tsan-suppressions.txt" \
    run_ctest build-tsan -L "$unit_labels|gui"

# A minute of each reader under libFuzzer (its own small clang build): two minutes in all.
echo "== fuzz"
bash tools/scripts/fuzz-content.sh 60 all

echo "== release"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

# The Windows deliverables, cross-built once and run under wine64 against the release build.
echo "== windows"
CORVANE_SKIP_INSTALL=1 bash tools/scripts/check-windows.sh

echo "== release tests"
run_ctest build
