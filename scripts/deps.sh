#!/usr/bin/env bash
# Installs the Debian packages the project needs:
#   scripts/deps.sh            everything: the build, the program, the tests, the
#                              benchmarks and the fuzz and sanitizer runs
#   scripts/deps.sh --run      only what building and running the program takes (run.sh)
#   scripts/deps.sh --package  what building and checking the Debian packages takes
# Runs apt-get only when something is missing, so a second run costs nothing.
set -euo pipefail

RUN=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libsodium-dev
  # The reference server's HTTP layer (event-driven, so slow clients hold no thread).
  libmicrohttpd-dev
  fonts-wine fonts-liberation2 fonts-dejavu-core
)
TESTS=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # ./test.sh checks the C++ files against .clang-format.
  clang-format
  xvfb xauth
  # bench/startup_latency.sh gives the virtual X server a session bus.
  dbus-daemon
  # The printed review's checks read the PDF back (pdftotext) and render it (pdftoppm).
  poppler-utils
  # The desktop entry's and the metadata's checks.
  desktop-file-utils appstream
  # scripts/fuzz.sh and scripts/sanitize.sh: clang, the libFuzzer and sanitizer
  # runtimes, and llvm-symbolizer for readable stack traces.
  clang libclang-rt-14-dev llvm
)
PACKAGING=(dpkg-dev scdoc lintian desktop-file-utils appstream systemd xvfb xauth)

case "${1:-}" in
  "") PACKAGES=("${RUN[@]}" "${TESTS[@]}") ;;
  --run) PACKAGES=("${RUN[@]}") ;;
  --package) PACKAGES=("${RUN[@]}" "${PACKAGING[@]}") ;;
  *) echo "usage: scripts/deps.sh [--run | --package]" >&2; exit 2 ;;
esac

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
