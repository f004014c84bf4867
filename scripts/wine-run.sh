#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix (created on first
# use). CTest uses this as the cross-compiling emulator.
#
#   scripts/wine-run.sh program.exe [arguments...]
#   scripts/wine-run.sh --init       (only create the prefix; needs SHELVIX_WINE_BUILD_DIR)
#
# The prefix is <build folder>/wineprefix, a 32-bit one. The build folder is the
# nearest parent of the program holding CMakeCache.txt, or $SHELVIX_WINE_BUILD_DIR.
# Console programs need no X display; the variable DISPLAY is passed on as is.
# SHELVIX_WINE_ARCH=win64 uses a second, 64-bit prefix (<build folder>/wineprefix64)
# instead, where 32-bit programs run under WOW64 as on 64-bit Windows (needs wine64).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: wine-run.sh program.exe [arguments...]" >&2
  exit 2
fi
exe="$1"; shift
build_dir="${SHELVIX_WINE_BUILD_DIR:-}"
if [ "$exe" = "--init" ] && [ -z "$build_dir" ]; then
  echo "wine-run.sh --init: set SHELVIX_WINE_BUILD_DIR to the build folder" >&2
  exit 2
fi
if [ -z "$build_dir" ]; then
  # The program lives somewhere below the build folder, which holds CMakeCache.txt.
  d="$(cd "$(dirname "$exe")" && pwd)"
  while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d="$(dirname "$d")"; done
  if [ "$d" = "/" ]; then
    echo "wine-run.sh: no build folder (CMakeCache.txt) above $exe; set SHELVIX_WINE_BUILD_DIR" >&2
    exit 2
  fi
  build_dir="$d"
fi
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"

export WINEPREFIX="$build_dir/wineprefix"
export WINEARCH=win32
if [ "${SHELVIX_WINE_ARCH:-win32}" = win64 ]; then
  export WINEPREFIX="$build_dir/wineprefix64"
  export WINEARCH=win64
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine wants a writable home for its own files; CI may run without HOME.
export HOME="${HOME:-$build_dir}"

# The marker is written only after the prefix is complete, so a test never starts
# in a half-made prefix (system.reg appears long before wineboot is done).
ready="$WINEPREFIX/.shelvix-prefix-ready"
if [ ! -f "$ready" ]; then
  # Several tests may start at once (ctest -j): only one creates the prefix, the
  # others wait for it.
  exec 9>"$build_dir/.$(basename "$WINEPREFIX").lock"
  flock 9
  if [ ! -f "$ready" ]; then
    start=$(date +%s)
    rm -rf "$WINEPREFIX"
    log="$build_dir/$(basename "$WINEPREFIX")-create.log"
    if ! wineboot -u </dev/null >"$log" 2>&1; then
      echo "wine-run.sh: wineboot failed to create $WINEPREFIX (see $log)" >&2
      cat "$log" >&2 || true
      exit 3
    fi
    # A program that crashes must not wait on a crash dialog when a display exists.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      </dev/null >>"$log" 2>&1 || true
    wineserver -w || true
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine-run.sh: the prefix $WINEPREFIX is incomplete (see $log)" >&2
      exit 3
    fi
    touch "$ready"
    echo "wine-run.sh: created Wine prefix $WINEPREFIX in $(( $(date +%s) - start )) s" >&2
  fi
  flock -u 9
  exec 9>&-
fi
[ "$exe" = "--init" ] && exit 0
exec wine "$exe" "$@"
