#!/usr/bin/env bash
# Fetches one Debian source package at a pinned version and unpacks it, Debian's patches applied:
#
#   tools/scripts/debian-source.sh PACKAGE VERSION DEST APT_DIR
#
# The Windows build compiles the image libraries that JUCE needs from these (cmake/CorvaneWindows.cmake).
# A private apt configuration under APT_DIR holds deb-src entries for the Debian suites that the
# machine's own apt configuration names, so the machine's configuration is left as it is; apt
# checks the files it fetches against the archive's signed index. DEST is replaced by the
# unpacked tree. Needs apt and dpkg-source (dpkg-dev).
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 PACKAGE VERSION DEST APT_DIR" >&2
    exit 2
fi
package=$1
version=$2
dest=$3
aptdir=$4

mkdir -p "$aptdir"
aptdir=$(cd "$aptdir" && pwd)
apt_options=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/none"
             -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache"
             -o "APT::Sandbox::User=$(id -un)" -o "Acquire::Retries=3")

# Several builds may fetch at once: one apt run at a time in this folder.
exec 9>"$aptdir/lock"
flock 9

# The Debian suites the machine's apt takes its packages from (known once its index is there).
debian_suites() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN) $(IDENTIFIER)' |
        awk '$4 == "Debian" && $5 == "Packages" {
                 print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " $1 " " $2 " " $3 }' |
        sort -u
}

if [ ! -s "$aptdir/sources.list" ]; then
    mkdir -p "$aptdir/none" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
    debian_suites >"$aptdir/sources.list.new"
    if [ ! -s "$aptdir/sources.list.new" ] && [ "$(id -u)" = 0 ]; then
        apt-get update -qq
        debian_suites >"$aptdir/sources.list.new"
    fi
    if [ ! -s "$aptdir/sources.list.new" ]; then
        echo "debian-source: apt names no Debian suite; run apt-get update first" >&2
        exit 1
    fi
    mv "$aptdir/sources.list.new" "$aptdir/sources.list"
    apt-get "${apt_options[@]}" -qq update
fi

work="$aptdir/$package"
rm -rf "$work"
mkdir -p "$work"
if ! (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version"); then
    # The index may be older than the archive.
    apt-get "${apt_options[@]}" -qq update
    if ! (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version"); then
        echo "debian-source: $package $version cannot be fetched; if Debian has replaced it, pin" \
             "the version it now ships (cmake/CorvaneWindows.cmake)" >&2
        exit 1
    fi
fi
dsc=$(ls "$work"/*.dsc)
# The archive's signed index vouches for the files (apt checked them); dpkg-source checks them
# against the .dsc and would only warn that it has no keyring for the uploader's signature.
if ! dpkg-source -x "$dsc" "$work/tree" >"$work/unpack.log" 2>&1; then
    cat "$work/unpack.log" >&2
    exit 1
fi
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$work/tree" "$dest"
rm -rf "$work"
