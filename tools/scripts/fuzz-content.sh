#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer, under AddressSanitizer and UBSan:
#   content  the content-definition reader: the bounded reader, the definition read into a root
#            node, its rebuild and a few sub-blocks;
#   presets  the host-state reader and the preset-file importer: the bounded reader, the preset
#            line, strict Base64, the archive and its entry, the staged state applied to a tree
#            built from the built-in definition, a few sub-blocks and the state written back.
#
#   tools/scripts/fuzz-content.sh [SECONDS] [content|presets|all]     (default 60, all)
#
# Each target runs for SECONDS ("all": one after the other). Builds its own small configuration
# in build-fuzz (clang-14 and its libFuzzer runtime, from Debian's clang-14 and
# libclang-rt-14-dev; tools/scripts/install-deps.sh installs them). The seed corpora are made
# here from our own sources: for the content reader, the built-in definition and the test
# overlays, converted by the build's converter and unpacked to their XML text; for the preset
# readers, a few states and preset files that the target itself writes with the plug-in's own
# writers. Each run starts from the seeds alone, so that it lasts about SECONDS; with
# CORVANE_FUZZ_KEEP_CORPUS=1 what the fuzzer finds is kept in build-fuzz/corpus-<target> and the
# next such run starts from it (it first replays all of it, which takes longer as it grows). A
# crash leaves its input in build-fuzz/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
which=${2:-all}
build=build-fuzz

case "$which" in
content) targets=(content) ;;
presets) targets=(presets) ;;
all) targets=(content presets) ;;
*)
    echo "fuzz-content: the target is content, presets or all, not '$which'" >&2
    exit 2
    ;;
esac

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/corvane_fuzz_}"

content_seeds() {
    local seeds=$1
    for definition in resources/content/*.xml tests/e2e/content/*.xml; do
        name=$(basename "$definition" .xml)
        python3 tools/contentgen/contentgen.py --update "$definition" "$seeds/$name.b64"
        # The update file is Base64 of an xml blob: "VC2!", the length, the text, a NUL.
        python3 - "$seeds/$name.b64" "$seeds/$name.xml" <<'PY'
import base64, struct, sys
blob = base64.b64decode(open(sys.argv[1]).read())
length = struct.unpack("<I", blob[4:8])[0]
open(sys.argv[2], "wb").write(blob[8:8 + length])
PY
        rm "$seeds/$name.b64"
    done
}

presets_seeds() {
    local seeds=$1
    CORVANE_FUZZ_WRITE_SEEDS="$seeds" "$build/tests/fuzz/corvane_fuzz_presets"
}

for target in "${targets[@]}"; do
    seeds="$build/seeds-$target"
    corpus="$build/corpus-$target"
    rm -rf "$seeds"
    if [ "${CORVANE_FUZZ_KEEP_CORPUS:-0}" != 1 ]; then
        rm -rf "$corpus"
    fi
    mkdir -p "$seeds" "$corpus"
    "${target}_seeds" "$seeds"

    log="$build/fuzz-$target.log"
    if ! (cd "$build" && "./tests/fuzz/corvane_fuzz_$target" -max_total_time="$seconds" \
            -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
            "corpus-$target" "seeds-$target") >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzz-content: the $target fuzzer stopped on a finding; its input is in $build/" >&2
        exit 1
    fi
    echo "== $target"
    tail -n 6 "$log"
done
