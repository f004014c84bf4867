#!/usr/bin/env bash
# Builds a preset and starts one of its programs (Windows programs under Wine).
#
#   scripts/run.sh [linux|windows] [program] [arguments...]
#
# The default program is the catalog "shelvix" once it exists, else "shelvix-dbf".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

preset="${1:-linux}"; [ $# -gt 0 ] && shift
case "$preset" in
  linux|windows|sanitize) ;;
  *) echo "usage: scripts/run.sh [linux|windows|sanitize] [program] [arguments...]" >&2; exit 2 ;;
esac
bdir="build/$preset"
if [ ! -f "$bdir/CMakeCache.txt" ]; then
  gen=(); command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  cmake --preset "$preset" "${gen[@]}"
fi
cmake --build "$bdir" -j "${SHELVIX_JOBS:-2}"

ext=""; [ "$preset" = windows ] && ext=".exe"
program="${1:-}"; [ $# -gt 0 ] && shift
if [ -z "$program" ]; then
  program=shelvix-dbf
  [ -n "$(find "$bdir" -name "shelvix$ext" -type f -print -quit)" ] && program=shelvix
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
