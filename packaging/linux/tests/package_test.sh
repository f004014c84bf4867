#!/usr/bin/env bash
# The Linux installation and its Debian package, checked as a packager would:
#   package_test.sh BUILD_DIR WORK_DIR
# installs into a staging folder and runs the installed programs from there,
# validates the menu entry, makes the .deb with cpack, reads its contents and
# control fields back, and runs lintian on it (no error or warning allowed;
# information tags are listed).
set -uo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
passed=0
failed=0
check() {
  local what="$1"; shift
  if "$@" >"$work/last.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "package: FAIL: $what"
    sed 's/^/  | /' "$work/last.log" | head -20
  fi
}

stage="$work/stage"
check "cmake --install into a staging folder" env DESTDIR="$stage" cmake --install "$build" --prefix /usr
usr="$stage/usr"
expected=(bin/shelvix bin/shelvix-dbf share/applications/shelvix.desktop share/shelvix/shelvix.chm
  share/man/man1/shelvix.1.gz share/man/man1/shelvix-dbf.1.gz share/doc/shelvix/copyright
  share/doc/shelvix/changelog.gz share/icons/hicolor/48x48/apps/shelvix.png
  share/icons/hicolor/scalable/apps/shelvix.svg)
for f in "${expected[@]}"; do
  check "installed $f" test -s "$usr/$f"
done
check "the menu entry is valid" desktop-file-validate "$usr/share/applications/shelvix.desktop"
check "shelvix-dbf --version names the version" bash -c "'$usr/bin/shelvix-dbf' --version | grep -qE '^shelvix-dbf [0-9]+\.[0-9]+\.[0-9]+$'"
check "the installed programs make and report a collection" bash -c "
  '$usr/bin/shelvix-dbf' demo '$work/data' >/dev/null &&
  env -u DISPLAY -u WAYLAND_DISPLAY '$usr/bin/shelvix' --report books --pdf '$work/books.pdf' '$work/data' &&
  test -s '$work/books.pdf'"
check "the manual pages format" bash -c "for p in shelvix shelvix-dbf; do MANWIDTH=80 man -l '$usr/share/man/man1/'\$p.1.gz 2>&1 >/dev/null | grep . && exit 1; done; exit 0"

rm -f "$build"/shelvix_*.deb
check "cpack makes the package" bash -c "cd '$build' && cpack -G DEB"
deb="$(ls "$build"/shelvix_*.deb 2>/dev/null | head -n 1)"
if [ -n "$deb" ]; then
  check "the package holds the programs under /usr" bash -c "dpkg-deb -c '$deb' | grep -q ' ./usr/bin/shelvix$' && dpkg-deb -c '$deb' | grep -q ' ./usr/bin/shelvix-dbf$'"
  check "the package depends on Debian's wx packages" bash -c "dpkg-deb -f '$deb' Depends | grep -q libwxgtk3.2"
  check "the packaged programs are stripped" bash -c "
    dpkg-deb -x '$deb' '$work/unpacked' &&
    ! readelf -S '$work/unpacked/usr/bin/shelvix' '$work/unpacked/usr/bin/shelvix-dbf' | grep -qE '\.(symtab|debug_info)'"
  if command -v lintian >/dev/null; then
    lintian --allow-root -I "$deb" >"$work/lintian.log" 2>&1
    check "lintian reports no error or warning" bash -c "! grep -E '^(E|W): ' '$work/lintian.log'"
    grep -E '^I: ' "$work/lintian.log" | sed 's/^/package: lintian: /'
  else
    failed=$((failed + 1))
    echo "package: FAIL: lintian is not installed (scripts/install-deps.sh tests)"
  fi
fi
echo "$passed passed, $failed failed"
