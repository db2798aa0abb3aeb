#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
set -eu
packages=(
    build-essential cmake ninja-build ccache pkg-config
    qtbase5-dev qtbase5-private-dev qtmultimedia5-dev qttools5-dev-tools qttools5-dev qttranslations5-l10n libqt5svg5-dev
    libsqlite3-dev sqlite3 libcrypt-dev zlib1g-dev
    iproute2 util-linux poppler-utils openssl
    libxlsxwriter-dev libgsf-1-dev libfreexl-dev libminizip-dev python3-openpyxl python3-xlrd libreoffice-calc-nogui
    librsvg2-bin tango-icon-theme
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
