#!/usr/bin/env bash
# Installs, by Debian package name, everything Varnu needs to build and test,
# then fetches the framework. Installs only what is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkgconf dpkg-dev patch xz-utils debian-archive-keyring
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev libgl-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev
    fonts-liberation2 fontconfig-config
    xvfb xauth libgl1-mesa-dri
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo ">> installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo ">> system packages present"
fi

"$(dirname "$0")/fetch-juce.sh" >/dev/null
echo ">> JUCE 8.0.6 tree ready"
