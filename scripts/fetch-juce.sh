#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's source package (juce 8.0.6+ds-2, from the
# next Debian release) through a private apt configuration, so the machine's
# own apt state stays untouched, and extracts it with Debian's patches applied,
# then Varnu's own patches from scripts/patches.
# The tree is cached outside the build directory; a second run fetches nothing.
# When the patches change, the cached tree takes the old ones back out and the
# new ones in, so only the files they touch are rebuilt.
# Prints the path of the extracted tree on its last line.
set -euo pipefail

JUCE_VERSION="8.0.6+ds-2"
cache_root="${VARNU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varnu}"
tree="$cache_root/juce-8.0.6"
patches_dir="$(cd "$(dirname "$0")" && pwd)/patches"

# All of Varnu's patches as one stream, in name order (empty when none).
varnu_patches() {
    local files=()
    mapfile -t files < <(LC_ALL=C find "$patches_dir" -maxdepth 1 -name '*.patch' -type f 2>/dev/null | LC_ALL=C sort)
    [ ${#files[@]} -eq 0 ] || cat "${files[@]}"
}

# Brings the tree to exactly the current patches. .varnu-applied.patch keeps
# what was applied, so that it can be taken back out; .varnu-patches holds its
# hash and is written last, so an interrupted run is redone. Fails when the
# tree is not in the state its markers claim.
patch_tree() {
    local wanted
    wanted=$(varnu_patches | sha256sum | cut -d' ' -f1)
    if [ "$(cat "$tree/.varnu-patches" 2>/dev/null)" = "$wanted" ]; then
        return 0
    fi

    rm -f "$tree/.varnu-patches"
    if [ -f "$tree/.varnu-applied.patch" ]; then
        echo ">> taking out the framework patches applied before" >&2
        patch -d "$tree" -p1 -R -s -f --dry-run < "$tree/.varnu-applied.patch" >&2 || return 1
        patch -d "$tree" -p1 -R -s -f --no-backup-if-mismatch < "$tree/.varnu-applied.patch" >&2 || return 1
        rm -f "$tree/.varnu-applied.patch"
    fi

    varnu_patches > "$tree/.varnu-wanted.patch"
    if [ -s "$tree/.varnu-wanted.patch" ]; then
        echo ">> applying Varnu's framework patches" >&2
        patch -d "$tree" -p1 -s -f --dry-run < "$tree/.varnu-wanted.patch" >&2 || return 1
        patch -d "$tree" -p1 -s -f --no-backup-if-mismatch < "$tree/.varnu-wanted.patch" >&2 || return 1
        mv "$tree/.varnu-wanted.patch" "$tree/.varnu-applied.patch"
    else
        rm -f "$tree/.varnu-wanted.patch"
    fi
    echo "$wanted" > "$tree/.varnu-patches"
}

if [ -f "$tree/modules/juce_core/juce_core.h" ] && [ -f "$tree/.varnu-complete" ]; then
    if patch_tree; then
        echo "$tree"
        exit 0
    fi
    echo ">> the cached framework tree does not take the patches; fetching it again" >&2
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
if ! patch_tree; then
    echo "fetch-juce: Varnu's framework patches do not apply to JUCE $JUCE_VERSION" >&2
    exit 1
fi
echo "$tree"
