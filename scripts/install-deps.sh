#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the fuzzing and the benchmark need, only when some are
# missing.
set -euo pipefail

packages=(cmake make g++ lld pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libpugixml-dev libexpat1-dev libxml2-utils
    xvfb xauth fonts-dejavu-core clang libclang-rt-dev desktop-file-utils appstream dpkg-dev file poppler-utils acl
    lintian man-db shared-mime-info xdg-utils libglib2.0-bin imagemagick pngquant
    libxlsxwriter-dev libzip-dev python3-openpyxl python3-msoffcrypto-tool libzint-dev zbar-tools
    libreoffice-calc-nogui gnumeric)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
