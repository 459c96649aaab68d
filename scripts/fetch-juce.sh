#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's source package (juce 8.0.6+ds-2, from the
# next Debian release) through a private apt configuration, so the machine's
# own apt state stays untouched, and extracts it with Debian's patches applied.
# The tree is cached outside the build directory; a second run fetches nothing.
# Prints the path of the extracted tree on its last line.
set -euo pipefail

JUCE_VERSION="8.0.6+ds-2"
cache_root="${VARNU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varnu}"
tree="$cache_root/juce-8.0.6"

if [ -f "$tree/modules/juce_core/juce_core.h" ] && [ -f "$tree/.varnu-complete" ]; then
    echo "$tree"
    exit 0
fi

# The mirror comes from the machine's own apt sources: no host name is kept here.
mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($i !~ /security/) { print $i; exit } } }' /etc/apt/sources.list)
fi
if [ -z "$mirror" ]; then
    echo "fetch-juce: no Debian mirror found in the apt sources" >&2
    exit 1
fi

work="$cache_root/apt"
mkdir -p "$work/lists/partial" "$work/archives/partial" "$work/download"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"

apt_opts=(
    -o "Dir::Etc::sourcelist=$work/sources.list"
    -o "Dir::Etc::sourceparts=/nonexistent"
    -o "Dir::State::Lists=$work/lists"
    -o "Dir::Cache::archives=$work/archives"
    -o "Dir::Cache::pkgcache="
    -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
)

echo ">> fetching the JUCE $JUCE_VERSION source package index from $mirror" >&2
apt-get "${apt_opts[@]}" -q update >&2
echo ">> downloading juce=$JUCE_VERSION" >&2
(cd "$work/download" && apt-get "${apt_opts[@]}" -q source --download-only "juce=$JUCE_VERSION" >&2)

echo ">> extracting with Debian's patches" >&2
rm -rf "$tree"
dpkg-source --no-copy -x "$work/download/juce_${JUCE_VERSION}.dsc" "$tree" >&2
touch "$tree/.varnu-complete"
rm -rf "$work/download"
echo "$tree"
