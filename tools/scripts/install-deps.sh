#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (run as root).
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config ccache python3
          juce-modules-source libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth clang-14 libclang-rt-14-dev libfftw3-dev)
# The editor tests: Mesa's software OpenGL, screenshots, a real pointer (xdotool), and the free
# faces that stand in for the design's fonts (gui/shell/FontTable.cpp).
packages+=(libgl1-mesa-dri imagemagick xdotool fonts-liberation2 fonts-dejavu-core fonts-urw-base35)
# The Windows build (tools/scripts/build-windows.sh): the MinGW-w64 cross compiler and zlib,
# dpkg-source for the image libraries' Debian sources, and wine64 to run the result.
packages+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
           dpkg-dev xz-utils debian-archive-keyring wine64)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # Without recommends: juce-modules-source recommends a GPL VST2 header package we must not use.
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
