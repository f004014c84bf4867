#!/usr/bin/env bash
# Says which Windows build this machine tests: "win32" (the shipped 32-bit programs
# under 32-bit Wine) or "win64" (the windows64 build under wine64). Some machines
# start only 64-bit code: there the kernel refuses every i386 program, Debian's
# 32-bit Wine loader among them, and no 32-bit Windows program can run at all.
#
#   scripts/windows-test-arch.sh [--why]    (prints win32 or win64; --why adds the reason)
#
# SHELVIX_WINDOWS_TESTS=win32|win64 decides instead of the probe (auto, the
# default, probes). The probe starts a 93-byte i386 program that only exits, and,
# when the 32-bit Wine loader is installed, asks that loader for its version.
set -uo pipefail

why=0
[ "${1:-}" = "--why" ] && why=1
say() {
  if [ "$why" = 1 ]; then echo "$1: $2"; else echo "$1"; fi
}

case "${SHELVIX_WINDOWS_TESTS:-auto}" in
  win32) say win32 "SHELVIX_WINDOWS_TESTS=win32"; exit 0 ;;
  win64) say win64 "SHELVIX_WINDOWS_TESTS=win64"; exit 0 ;;
  auto) ;;
  *) echo "windows-test-arch: SHELVIX_WINDOWS_TESTS must be auto, win32 or win64" >&2; exit 2 ;;
esac

probe="$(mktemp "${TMPDIR:-/tmp}/shelvix-i386-probe.XXXXXX")" || exit 2
trap 'rm -f "$probe"' EXIT
# ELF header, one loadable segment at 0x08048000, then: xor ebx,ebx; mov eax,1; int 0x80.
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$probe"
printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' >>"$probe"
printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' >>"$probe"
printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' >>"$probe"
printf '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' >>"$probe"
printf '\x31\xdb\xb8\x01\x00\x00\x00\xcd\x80' >>"$probe"
chmod +x "$probe"
if ! out="$("$probe" 2>&1)"; then
  out="$(printf '%s' "$out" | sed 's/.*: //' | tail -n 1)"
  say win64 "this machine cannot start 32-bit programs: ${out:-refused}"
  exit 0
fi
if [ -e /usr/lib/wine/wine ] && ! out="$(/usr/lib/wine/wine --version 2>&1)"; then
  say win64 "the 32-bit Wine loader does not start: ${out##*: }"
  exit 0
fi
say win32 "this machine starts 32-bit programs"
