#!/usr/bin/env bash
# Builds the two Debian packages into build/:
#   build/quizmaro_<version>_<arch>.deb         the program, the database tool, the demo database
#   build/quizmaro-server_<version>_<arch>.deb  the reference server as a system service
# and checks them (lintian, the desktop entry, the metadata, the systemd unit).
# The screenshots the metadata names are made of the real windows into
# build/zrzuty/, for publishing under QUIZMARO_SCREENSHOTS_URL.
#
# The packages are built in build/package, configured for /usr with Debian's
# hardening flags, apart from the development build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package

out="$PWD/build"
tree="$out/package"
mkdir -p "$tree"
if [ ! -f "$tree/build.ninja" ]; then
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUIZMARO_BUILD_TESTS=OFF -DQUIZMARO_BUILD_BENCH=OFF -DQUIZMARO_WERROR=ON
fi
cmake --build "$tree"

rm -f "$out"/quizmaro_*.deb "$out"/quizmaro-server_*.deb
(cd "$tree" && cpack -G DEB -B "$tree/cpack")
mv "$tree"/cpack/quizmaro_*.deb "$tree"/cpack/quizmaro-server_*.deb "$out/"
program_deb=$(ls "$out"/quizmaro_*.deb)
server_deb=$(ls "$out"/quizmaro-server_*.deb)

# The screenshots of the metadata, from the program just built.
mkdir -p "$out/zrzuty"
"$tree/tools/quizmaro-screenshots" "$out/zrzuty" "$tree/baza.db" 2>/dev/null
(cd "$tree" && QT_QPA_PLATFORM=offscreen ./quizmaro-edytor --screenshot "$out/zrzuty/edytor.png" baza.db 87 2>/dev/null)

echo "== lintian"
lintian --fail-on error --info "$program_deb" "$server_deb"

echo "== the installed files"
staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
dpkg-deb -x "$program_deb" "$staged"
dpkg-deb -x "$server_deb" "$staged"
desktop-file-validate "$staged"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$staged"/usr/share/metainfo/*.metainfo.xml
if command -v systemd-analyze >/dev/null 2>&1; then
  # The unit as the package installs it, but with the staged program, since the
  # verification also checks that the program exists.
  mkdir -p "$staged/unit"
  sed "s|/usr/bin/quizmaro-server|$staged/usr/bin/quizmaro-server|" \
    "$staged/lib/systemd/system/quizmaro-server.service" > "$staged/unit/quizmaro-server.service"
  systemd-analyze verify --man=no "$staged/unit/quizmaro-server.service"
fi

echo "Built:"
ls -l "$program_deb" "$server_deb"
