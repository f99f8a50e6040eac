#!/usr/bin/env bash
# Builds the 64-bit Windows deliverables and the render tool, cross-compiled with Debian's
# MinGW-w64 in build-win (Release):
#
#   build-win/plugin/Corvane_artefacts/Release/VST3/QELM Corvane.vst3/Contents/x86_64-win/QELM Corvane.vst3
#   build-win/plugin/Corvane_artefacts/Release/VST/QELM Corvane.dll   (exports VSTPluginMain)
#   build-win/tools/corvane_render.exe
#
# Installs what it needs first (tools/scripts/install-deps.sh, as root). Each binary links
# statically: the script fails when one of them imports a MinGW runtime DLL or zlib's.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ "${CORVANE_SKIP_INSTALL:-0}" != 1 ]; then
    bash tools/scripts/install-deps.sh
fi
build=${CORVANE_WINDOWS_BUILD:-build-win}

# The factory presets and the editor's pictures are generated on the build machine, by the
# generators of its own build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target corvane_presetgen corvane_imagegen ${CORVANE_BUILD_JOBS:+-j "$CORVANE_BUILD_JOBS"} >/dev/null

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
      -DCORVANE_HOST_PRESETGEN="$PWD/build/tools/corvane_presetgen" \
      -DCORVANE_HOST_IMAGEGEN="$PWD/build/tools/corvane_imagegen"
cmake --build "$build" --target Corvane_VST3 Corvane_VST corvane_render ${CORVANE_BUILD_JOBS:+-j "$CORVANE_BUILD_JOBS"}

artefacts="$build/plugin/Corvane_artefacts/Release"
binaries=("$artefacts/VST3/QELM Corvane.vst3/Contents/x86_64-win/QELM Corvane.vst3"
          "$artefacts/VST/QELM Corvane.dll"
          "$build/tools/corvane_render.exe")
status=0
for binary in "${binaries[@]}"; do
    headers=$(x86_64-w64-mingw32-objdump -p "$binary")
    imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
    if grep -Eiq '^(libstdc\+\+|libgcc|libwinpthread|libssp|libgomp|zlib|libz|libpng|libjpeg)' <<<"$imports"; then
        echo "build-windows: $binary imports a DLL that would have to travel with it:" >&2
        echo "$imports" >&2
        status=1
    fi
    case "$binary" in
        *.vst3) entry=GetPluginFactory ;;
        *.dll) entry=VSTPluginMain ;;
        *) entry= ;;
    esac
    if [ -n "$entry" ] && ! grep -Eq "\] $entry\s*$" <<<"$headers"; then
        echo "build-windows: $binary does not export $entry" >&2
        status=1
    fi
done
[ $status -eq 0 ] && printf '%s\n' "${binaries[@]}"
exit $status
