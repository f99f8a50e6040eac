#!/usr/bin/env bash
# Fuzzes the content-definition reader with libFuzzer: the bounded reader, the definition read
# into a root node, its rebuild and a few sub-blocks, under AddressSanitizer and UBSan.
#
#   tools/scripts/fuzz-content.sh [SECONDS]     (default 60)
#
# Builds its own small configuration in build-fuzz (clang-14 and its libFuzzer runtime, from
# Debian's clang-14 and libclang-rt-14-dev; tools/scripts/install-deps.sh installs them). The
# seed corpus is made here from our own definitions: the built-in one and the test overlays,
# converted by the build's converter and unpacked to their XML text, which is
# what the target takes. Each run starts from the seeds alone, so that it lasts about SECONDS;
# with CORVANE_FUZZ_KEEP_CORPUS=1 what the fuzzer finds is kept in build-fuzz/corpus and the next
# such run starts from it (it first replays all of it, which takes longer as it grows). A crash
# leaves its input in build-fuzz/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_FUZZ=ON >/dev/null
cmake --build "$build" --target corvane_fuzz_content

seeds="$build/seeds"
corpus="$build/corpus"
if [ "${CORVANE_FUZZ_KEEP_CORPUS:-0}" != 1 ]; then
    rm -rf "$corpus"
fi
mkdir -p "$seeds" "$corpus"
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

cd "$build"
if ! ./tests/fuzz/corvane_fuzz_content -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 corpus seeds >fuzz.log 2>&1; then
    tail -n 80 fuzz.log
    echo "fuzz-content: the fuzzer stopped on a finding; its input is in $build/" >&2
    exit 1
fi
tail -n 6 fuzz.log
