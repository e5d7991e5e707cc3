#!/usr/bin/env bash
# Pictures of the real windows and the printed PDFs, for looking at a change as
# users see it: at scale 1 and 2 (a high-density screen), each in the designed and
# in the high-contrast look, into
#   build/zrzuty/1x/  build/zrzuty/2x/  build/zrzuty/1x-kontrast/  build/zrzuty/2x-kontrast/
# Each PDF's pages are also rendered to pictures (NAME-strona-1.png, ...) at
# 80 dpi, so that the printed pages can be looked at like the windows.
#
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh quizmaro-screenshots demo_database >/dev/null

root=build/zrzuty
for scale in 1 2; do
  for look in "" kontrast; do
    out="$root/${scale}x${look:+-$look}"
    rm -rf "$out"
    mkdir -p "$out"
    build/tools/quizmaro-screenshots "$out" build/baza.db "$scale" $look 2>"$out/komunikaty.txt" \
      || { echo "quizmaro-screenshots failed for $out:" >&2; cat "$out/komunikaty.txt" >&2; exit 1; }
    for pdf in "$out"/*.pdf; do
      pdftoppm -png -r 80 "$pdf" "${pdf%.pdf}-strona"
    done
    echo "$out: $(ls "$out" | grep -c '\.png$') pictures"
  done
done
