#!/usr/bin/env bash
# Installs what the build needs, builds a preset and starts one of its programs
# (Windows programs under Wine).
#
#   scripts/run.sh [linux|windows] [program] [arguments...]
#
# Without a program it runs the main job: the catalog "shelvix" once it exists;
# until then the table tool's demo, which writes and lists a demo table in ./demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

preset="${1:-linux}"; [ $# -gt 0 ] && shift
case "$preset" in
  linux|windows|sanitize) ;;
  *) echo "usage: scripts/run.sh [linux|windows|sanitize] [program] [arguments...]" >&2; exit 2 ;;
esac
bdir="build/$preset"
deps=linux; [ "$preset" = windows ] && deps=all
bash scripts/install-deps.sh "$deps"
if [ ! -f "$bdir/CMakeCache.txt" ]; then
  gen=(); command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  cmake --preset "$preset" "${gen[@]}"
fi
cmake --build "$bdir" -j "${SHELVIX_JOBS:-2}"

ext=""; [ "$preset" = windows ] && ext=".exe"
program="${1:-}"; [ $# -gt 0 ] && shift
if [ -z "$program" ]; then
  if [ -n "$(find "$bdir" -name "shelvix$ext" -type f -print -quit)" ]; then
    program=shelvix
  else
    program=shelvix-dbf
    set -- demo demo
  fi
fi
exe="$(find "$bdir" -name "$program$ext" -type f -not -path '*/CMakeFiles/*' -print -quit)"
if [ -z "$exe" ]; then
  echo "scripts/run.sh: no program '$program$ext' in $bdir" >&2
  exit 2
fi
if [ "$preset" = windows ]; then
  exec "$root/scripts/wine-run.sh" "$exe" "$@"
fi
exec "$exe" "$@"
