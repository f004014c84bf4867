#!/usr/bin/env bash
# Installs what the build needs, builds a preset and starts one of its programs
# (Windows programs under Wine).
#
#   scripts/run.sh [linux|windows|windows64] [program] [arguments...]
#
# Without a program it runs the main job, the catalog "shelvix", on the data
# folder $SHELVIX_DATA (default ~/Shelvix, created on first run). Without a
# display it loads the small sample collection into that folder instead, runs
# the catalog under Xvfb, saves pictures of its windows and prints where they are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

preset="${1:-linux}"; [ $# -gt 0 ] && shift
case "$preset" in
  linux|windows|windows64|sanitize) ;;
  *) echo "usage: scripts/run.sh [linux|windows|windows64|sanitize] [program] [arguments...]" >&2; exit 2 ;;
esac
bdir="build/$preset"
windows=0; [[ "$preset" == windows* ]] && windows=1
deps=linux; [ "$windows" = 1 ] && deps=all
bash scripts/install-deps.sh "$deps"
[ "$preset" = windows64 ] && bash scripts/build-wxmsw.sh --arch x86_64 >/dev/null
if [ ! -f "$bdir/CMakeCache.txt" ]; then
  gen=(); command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  cmake --preset "$preset" "${gen[@]}"
fi
cmake --build "$bdir" -j "${SHELVIX_JOBS:-2}"

ext=""; [ "$windows" = 1 ] && ext=".exe"
program="${1:-}"; [ $# -gt 0 ] && shift
if [ -z "$program" ]; then
  data="${SHELVIX_DATA:-$HOME/Shelvix}"
  mkdir -p "$data"
  if [ -z "${DISPLAY:-}" ]; then
    echo "scripts/run.sh: no display: loading the sample collection into $data and taking pictures under Xvfb" >&2
    build/linux/catalog/shelvix-sample "$data" 2>/dev/null || {
      cmake --build build/linux --target shelvix-sample >/dev/null && build/linux/catalog/shelvix-sample "$data"; }
    SHELVIX_SHOT_DATA="$data" bash scripts/screenshots.sh "$preset" "$root/$bdir/screenshots"
    echo "scripts/run.sh: pictures of the main window and the book screen: $root/$bdir/screenshots/main-window.png, $root/$bdir/screenshots/book-screen.png"
    exit 0
  fi
  program=shelvix
  set -- "$data"
fi
exe="$(find "$bdir" -name "$program$ext" -type f -not -path '*/CMakeFiles/*' -print -quit)"
if [ -z "$exe" ]; then
  echo "scripts/run.sh: no program '$program$ext' in $bdir" >&2
  exit 2
fi
if [ "$windows" = 1 ]; then
  exec "$root/scripts/wine-run.sh" "$exe" "$@"
fi
exec "$exe" "$@"
