#!/usr/bin/env bash
# Prints a Wine prefix as stable text for diffs, the way setupdef snapshot prints
# a simulated machine: every folder and file of drive_c (files with size and MD5)
# without the temporary folders, then the registry keys an installer touches
# (HKLM\Software, HKCU\Software, HKCR, and the pending renames), exported after
# wineserver -w so that nothing is still being written.
#   scripts/prefix-snapshot.sh PREFIX [wine loader, default wine64]
set -euo pipefail
prefix="$(cd "$1" && pwd)"
wine="${2:-/usr/lib/wine/wine64}"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineserver -w
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$prefix/drive_c"
# The checksums in one pass (a prefix holds thousands of files: one md5sum per
# file took minutes on a busy machine), then joined to the sorted listing.
walk() {
  find . \( -ipath './windows/temp' -o -ipath './users/*/temp' -o -ipath './users/*/appdata/local/temp' \) -prune \
    -o "$@"
}
walk -type f -print0 | xargs -0 -r md5sum -z | tr '\0' '\n' >"$work/sums"
walk -printf '%y\t%p\t%s\n' | LC_ALL=C sort -t "$(printf '\t')" -k2 |
  awk -F '\t' -v sums="$work/sums" '
    BEGIN { while ((getline line < sums) > 0) md5[substr(line, 35)] = substr(line, 1, 32) }
    $1 == "d" { print "folder " $2; next }
    $1 == "f" { print "file " $2 " size=" $3 " md5=" md5[$2]; next }
    { print "other(" $1 ") " $2 }'
for key in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software' 'HKEY_CLASSES_ROOT'; do
  echo "registry $key:"
  "$wine" reg export "$key" 'Z:'"$(echo "$work/export.reg" | tr / '\\')" /y >/dev/null 2>&1 || true
  # UTF-16 with CR LF as Wine writes it; the timestamps of Wine's own keys go, and
  # so do the two keys where Wine's menu builder keeps its own books (it may create
  # them at any Wine start after a restart, with no installer running).
  iconv -f UTF-16 -t UTF-8 "$work/export.reg" 2>/dev/null | tr -d '\r' | grep -v '^#time=' |
    awk '/^\[HKEY_CURRENT_USER\\Software\\Wine\\(FileOpenAssociations|MenuFiles)[]\\]/ { skip = 1; next }
         /^\[/ { skip = 0 }
         !skip' || true
  rm -f "$work/export.reg"
done
echo "pending renames:"
"$wine" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
  tr -d '\r' | grep -i PendingFileRenameOperations || echo "(none)"
wineserver -w
