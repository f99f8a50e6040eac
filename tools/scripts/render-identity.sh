#!/usr/bin/env bash
# Renders a fixed set of cases through a built VST3 as 32-bit float WAV files, or compares two
# such sets byte for byte: for a change that must leave the sound exactly as it was (the engine
# pass, a faster loop), render the cases with the build before it and with the build after it.
#
#   render-identity.sh render PLUGIN.vst3 OUTDIR [RENDER_TOOL]
#   render-identity.sh compare DIR_A DIR_B
#
# The cases: the demo voice (freeze automated as the README shows) in host blocks of 64, 1, 512
# and 150 samples; every host control automated, at 44.1 and 96 kHz; another tempo; no
# transport; mono in (stereo and mono out); and every factory preset, each one loaded as the
# start-up preset of its own application-data folder. compare prints every file that differs or
# is missing and exits 1 when any does.
set -euo pipefail

mode=${1:-}
case "$mode" in
render)
    plugin=$2
    out=$3
    tool=${4:-"$(dirname "$0")/../../build/tools/corvane_render"}
    ;;
compare)
    a=$2
    b=$3
    status=0
    n=0
    for f in "$a"/*.wav; do
        name=$(basename "$f")
        n=$((n + 1))
        if [ ! -f "$b/$name" ]; then
            echo "missing in $b: $name"
            status=1
        elif ! cmp -s "$f" "$b/$name"; then
            echo "differs: $name"
            status=1
        fi
    done
    for f in "$b"/*.wav; do
        [ -f "$a/$(basename "$f")" ] || { echo "missing in $a: $(basename "$f")"; status=1; }
    done
    echo "$n cases compared: $([ $status -eq 0 ] && echo identical || echo DIFFERENT)"
    exit $status
    ;;
*)
    sed -n '2,13p' "$0"
    exit 2
    ;;
esac

mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

source "$(dirname "$0")/demo-render-args.sh"
demo=("${demo_render_args[@]}")

# Every host control moves: steps, a ramp in small steps, and the bypass switched on and off.
automation=(--seconds 4 --tail 3
    --param "FREEZE MIX=0.9@0.3" --param "FREEZE=1@1.1" --param "FREEZE GAIN=0.2@1.5"
    --param "FREEZE GAIN=0.95@2.2" --param "FREEZE=0@3.3" --param "FREEZE MIX=0.1@3.6"
    --param "INPUT LEVEL=0.3@0.8" --param "INPUT LEVEL=1@1.9" --param "OUTPUT LEVEL=0.6@2.5"
    --param "OUTPUT LEVEL=1@5.2" --param "Bypass=1@4.0" --param "Bypass=0@4.4")
for i in $(seq 0 40); do
    t=$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.5 + i * 0.1 }')
    v=$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.5 + 0.5 * sin(i * 0.4) }')
    w=$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.5 + 0.5 * cos(i * 0.3) }')
    automation+=(--param "REVERB MIX=$v@$t" --param "DELAY MIX=$w@$t")
done

render() {
    local name=$1
    shift
    "$tool" --plugin "$plugin" --bits 32 --out "$out/$name.wav" "$@" >/dev/null
}

for b in 64 1 512 150; do
    render "demo-block$b" --block "$b" "${demo[@]}"
done
render demo-tempo97 --block 64 --tempo 97 "${demo[@]}"
render demo-no-playhead --block 64 --no-playhead "${demo[@]}"
render demo-mono-in --block 64 --mono-in "${demo[@]}"
render demo-mono-in-out --block 150 --mono-in --mono-out "${demo[@]}"
for rate in 44100 96000; do
    render "automation-$rate-block64" --rate "$rate" --block 64 "${automation[@]}"
    render "automation-$rate-block150" --rate "$rate" --block 150 "${automation[@]}"
done

# The factory presets, as a first start installs them.
"$tool" --plugin "$plugin" --appdata "$scratch/first" --list-params >/dev/null
presets="$scratch/first/QELM/QELM Corvane/Presets"
i=0
find "$presets" -name '*.txt' -print0 | sort -z | while IFS= read -r -d '' p; do
    i=$((i + 1))
    dir="$scratch/preset$i"
    mkdir -p "$dir/QELM/QELM Corvane/Presets"
    cp "$p" "$dir/QELM/QELM Corvane/Presets/INIT.txt"
    name=$(basename "$p" .txt | tr ' /' '__')
    render "preset-$name" --block 64 --appdata "$dir" --seconds 3 --tail 3 \
        --param "FREEZE=1@2" --param "FREEZE=0@4.5"
done
echo "rendered $(ls "$out" | wc -l) cases into $out"
