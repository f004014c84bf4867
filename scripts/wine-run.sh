#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix (created on first
# use). CTest uses this as the cross-compiling emulator.
set -euo pipefail
exe="$1"; shift
build_dir="${SHELVIX_WINE_BUILD_DIR:-}"
if [ -z "$build_dir" ]; then
  # The program lives somewhere below the build folder, which holds CMakeCache.txt.
  d="$(cd "$(dirname "$exe")" && pwd)"
  while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d="$(dirname "$d")"; done
  build_dir="$d"
fi
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Several tests may start at once: only one creates the prefix.
  exec 9>"$build_dir/.wineprefix.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -u </dev/null >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  flock -u 9
fi
exec wine "$exe" "$@"
