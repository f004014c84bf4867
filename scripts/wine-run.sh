#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix (created on first
# use). CTest uses this as the cross-compiling emulator.
#
#   scripts/wine-run.sh program.exe [arguments...]
#   scripts/wine-run.sh --init       (only create the prefix; needs SHELVIX_WINE_BUILD_DIR)
#
# A 32-bit program runs in <build folder>/wineprefix, a 32-bit prefix. A 64-bit
# program (the windows64 build, for machines that start only 64-bit code) runs in
# <build folder>/wineprefix64, a 64-bit prefix, under the 64-bit loader wine64 named
# outright: Debian's `wine` prefers the 32-bit loader whenever it is installed, even
# where the machine cannot start it. The build folder is the nearest parent of the
# program holding CMakeCache.txt, or $SHELVIX_WINE_BUILD_DIR. Console programs need
# no X display; the variable DISPLAY is passed on as is.
# SHELVIX_WINE_ARCH=win64 runs a 32-bit program in the 64-bit prefix instead, under
# WOW64 as on 64-bit Windows (needs wine64 and wine32); --init makes the prefix it
# names (win32 unless set).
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

# The machine a PE program was built for: 8664 (x86_64), 014c (i386), or nothing.
pe_machine() {
  local at
  at="$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')" || return 0
  [ -n "$at" ] || return 0
  [ "$(od -An -c -j"$at" -N2 "$1" 2>/dev/null | tr -d ' ')" = PE ] || return 0
  od -An -tx2 -j$((at + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}

arch="${SHELVIX_WINE_ARCH:-}"
if [ -z "$arch" ]; then
  arch=win32
  [ "$exe" != "--init" ] && [ "$(pe_machine "$exe")" = 8664 ] && arch=win64
fi
export WINEPREFIX="$build_dir/wineprefix"
export WINEARCH=win32
loader=wine
if [ "$arch" = win64 ]; then
  export WINEPREFIX="$build_dir/wineprefix64"
  export WINEARCH=win64
  loader=/usr/lib/wine/wine64
  [ -x "$loader" ] || loader=wine64
fi
# A 32-bit program needs the 32-bit loader, also in the 64-bit prefix (WOW64).
if [ "$exe" != "--init" ] && [ "$(pe_machine "$exe")" = 014c ]; then loader=wine; fi
# Programs that Wine starts on its own (wineboot's helpers, a program's children)
# go through WINELOADER: the 64-bit loader, when that is the one we use.
[ "$loader" != wine ] && export WINELOADER="$loader"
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
    # The 64-bit loader makes a 64-bit prefix; a 32-bit one needs the 32-bit loader.
    wineboot_loader=wine
    [ "$WINEARCH" = win64 ] && wineboot_loader=/usr/lib/wine/wine64
    rm -rf "$WINEPREFIX"
    log="$build_dir/$(basename "$WINEPREFIX")-create.log"
    if ! "$wineboot_loader" wineboot -u </dev/null >"$log" 2>&1; then
      echo "wine-run.sh: wineboot failed to create $WINEPREFIX (see $log)" >&2
      cat "$log" >&2 || true
      exit 3
    fi
    # A program that crashes must not wait on a crash dialog when a display exists.
    "$wineboot_loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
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
exec "$loader" "$exe" "$@"
