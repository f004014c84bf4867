#!/usr/bin/env bash
# Installs every Debian package the builds and tests need. Idempotent: packages
# already present are skipped, and apt is only consulted when something is missing.
# Usage: scripts/install-deps.sh [linux|windows|all|tests]   (default: all)
# `tests` is `all` plus the outside programs the interop tests compare with.
set -euo pipefail
what="${1:-all}"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

linux_pkgs=(build-essential cmake ninja-build googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format python3 python3-dbfread libdbd-xbase-perl
  libwxgtk3.2-dev librsvg2-bin imagemagick fp-utils xvfb xauth xdotool xdg-utils xchm
  openbox wmctrl x11-utils zlib1g-dev fonts-urw-base35 poppler-utils)
# The reports: zlib packs the PDF pages, the URW fonts' AFM files give the
# standard fonts' widths at build time, poppler's pdftotext reads the reports back.
windows_pkgs=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev fonts-urw-base35 wine wine64 xvfb xauth)
# The Windows tests run under 32-bit Wine where this machine starts 32-bit code,
# else from the 64-bit build under wine64 (scripts/windows-test-arch.sh decides);
# the 32-bit loader is of no use where the machine cannot start it.
windows_arch="$(bash "$(dirname "${BASH_SOURCE[0]}")/windows-test-arch.sh")" || exit 2
[ "$windows_arch" = win32 ] && windows_pkgs+=(wine32:i386)
# Programs no one here wrote, as judges of the files we write: dBase readers, and
# Free Pascal's TDbf (through a program of our own) for index files, and exiftool
# and lnkinfo for the Windows programs' version resources and shortcuts; lintian
# and desktop-file-validate for the Debian package and its menu entry.
judge_pkgs=(libreoffice-calc libreoffice-base-drivers libimage-exiftool-perl liblnk-utils fpc fp-units-db
  lintian desktop-file-utils)

want=()
case "$what" in
  linux) want=("${linux_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  all) want=("${linux_pkgs[@]}" "${windows_pkgs[@]}") ;;
  tests) want=("${linux_pkgs[@]}" "${windows_pkgs[@]}" "${judge_pkgs[@]}") ;;
  *) echo "install-deps: unknown target '$what' (linux, windows, all or tests)" >&2; exit 2 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${want[@]}"; do installed "$p" || missing+=("$p"); done

# The Windows catalog needs wxMSW and libjpeg-turbo cross-built from Debian's
# sources; the script caches them outside the clone and returns at once when cached.
# The shipped programs are 32-bit; the 64-bit build is made only where it is tested.
build_wxmsw() {
  case "$what" in
    windows|all|tests)
      bash "$(dirname "${BASH_SOURCE[0]}")/build-wxmsw.sh" >/dev/null
      if [ "$windows_arch" = win64 ]; then
        bash "$(dirname "${BASH_SOURCE[0]}")/build-wxmsw.sh" --arch x86_64 >/dev/null
      fi
      ;;
  esac
}

if [ "${#missing[@]}" -eq 0 ]; then
  build_wxmsw
  exit 0
fi

# wine32 is a 32-bit package: the i386 architecture must be known to dpkg first.
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
done

echo "install-deps: installing ${missing[*]}" >&2
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
build_wxmsw
