#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those not there yet.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libsqlite3-dev libgtest-dev libgmock-dev
          libbenchmark-dev ccache qt6-translations-l10n)
if [ "${DORVI_WITH_DISPLAY_TOOLS:-0}" = 1 ]; then packages+=(xvfb); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
