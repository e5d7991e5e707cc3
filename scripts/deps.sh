#!/usr/bin/env bash
# Installs the Debian packages the project needs:
#   scripts/deps.sh            what building and running the program takes (run.sh)
#   scripts/deps.sh --tests    and what the tests and benchmarks take (test.sh, CI)
#   scripts/deps.sh --package  and what building the Debian packages takes (package.sh)
# Runs apt-get only when something is missing, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
  fonts-wine fonts-liberation2 fonts-dejavu-core
)
for group in "$@"; do
  case "$group" in
    --tests) PACKAGES+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils appstream) ;;
    --package) PACKAGES+=(dpkg-dev scdoc lintian desktop-file-utils appstream systemd xvfb xauth) ;;
    *) echo "usage: scripts/deps.sh [--tests] [--package]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Missing packages (${missing[*]}) and no root rights or sudo to install them." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
