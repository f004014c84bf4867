#!/usr/bin/env bash
# Cross-builds libjpeg-turbo and wxMSW 3.2 (static, MinGW-w64 -posix) from Debian's
# source packages for the Windows catalog build, and installs both into one prefix
# in a cache outside the clone, one per processor:
#
#   ${SHELVIX_CACHE:-/var/cache/shelvix}/wxmsw-<wx version>-<hash of the recipe>     (i686)
#   ${SHELVIX_CACHE:-/var/cache/shelvix}/wxmsw64-<wx version>-<hash of the recipe>   (x86_64)
#
# The hash covers the versions, the compiler and every configure flag below, so a
# changed recipe builds into a new folder and never mixes with an old one. The folder
# counts as built only when its ".complete" marker exists (written last), so an
# interrupted run starts over. A stable link ${SHELVIX_CACHE}/wxmsw-3.2 (wxmsw64-3.2)
# points at the current prefix; the windows (windows64) preset looks for wx-config
# there. Prints the prefix on standard output.
#
#   scripts/build-wxmsw.sh [--arch i686|x86_64] [--print-prefix]
#     --arch          the processor to build for (default i686, the programs we ship)
#     --print-prefix  only say where, build nothing
set -euo pipefail

cache="${SHELVIX_CACHE:-/var/cache/shelvix}"
jobs="${SHELVIX_JOBS:-2}"
wx_version=3.2.2
jpeg_version=2.1.5

arch=i686
print_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch="${2:-}"; shift 2 ;;
    --print-prefix) print_only=1; shift ;;
    *) echo "usage: build-wxmsw.sh [--arch i686|x86_64] [--print-prefix]" >&2; exit 2 ;;
  esac
done
case "$arch" in
  i686) name=wxmsw; cmake_processor=X86 ;;
  x86_64) name=wxmsw64; cmake_processor=AMD64 ;;
  *) echo "build-wxmsw: unknown processor '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
host="$arch-w64-mingw32"

jpeg_flags=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DCMAKE_BUILD_TYPE=Release)
wx_flags=(--host=$host --build=x86_64-linux-gnu --with-msw --disable-shared
  --with-libjpeg=sys --without-libpng --without-libtiff --with-zlib=sys --with-regex=builtin
  --without-expat --without-opengl --without-liblzma --without-libcurl --disable-xrc
  --disable-aui --disable-ribbon --disable-propgrid --disable-richtext --disable-stc
  --disable-webview --disable-mediactrl --disable-svg --disable-debugreport)

recipe="wx=$wx_version jpeg=$jpeg_version cc=$host-gcc-posix ${jpeg_flags[*]} ${wx_flags[*]}"
hash="$(printf '%s' "$recipe" | sha256sum | cut -c1-12)"
prefix="$cache/$name-$wx_version-$hash"
link="$cache/$name-3.2"

if [ "$print_only" = 1 ]; then
  echo "$prefix"
  exit 0
fi

if [ -f "$prefix/.complete" ]; then
  ln -sfn "$prefix" "$link"
  echo "$prefix"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=600)

need=(g++-mingw-w64-${arch//_/-}-posix gcc-mingw-w64-${arch//_/-}-posix libz-mingw-w64-dev nasm dpkg-dev make cmake)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "build-wxmsw: installing ${missing[*]}" >&2
  $SUDO apt-get "${apt_opts[@]}" update -qq
  $SUDO apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

$SUDO mkdir -p "$cache"
[ -w "$cache" ] || $SUDO chown "$(id -u):$(id -g)" "$cache"
work="$cache/work-$hash"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log="$work/build.log"
echo "build-wxmsw: building into $prefix (log: $log); about 10 minutes" >&2

# --- sources: a temporary deb-src entry for the system's own bookworm archive ---------
src_list=/etc/apt/sources.list.d/shelvix-deb-src.sources
cleanup_src() { $SUDO rm -f "$src_list"; }
trap cleanup_src EXIT
$SUDO tee "$src_list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
$SUDO apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get source -qq libjpeg-turbo wxwidgets3.2 >>"$log" 2>&1)
cleanup_src
trap - EXIT
# Forget the source lists again, so later apt runs do not fetch them.
$SUDO apt-get "${apt_opts[@]}" update -qq || true

jpeg_src="$(find "$work" -maxdepth 1 -type d -name "libjpeg-turbo-$jpeg_version*" -print -quit)"
wx_src="$(find "$work" -maxdepth 1 -type d -name "wxwidgets3.2-$wx_version*" -print -quit)"
if [ -z "$jpeg_src" ] || [ -z "$wx_src" ]; then
  echo "build-wxmsw: expected libjpeg-turbo $jpeg_version and wxwidgets3.2 $wx_version sources in $work" >&2
  ls "$work" >&2
  exit 1
fi

# --- libjpeg-turbo --------------------------------------------------------------------
cat >"$work/mingw.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $cmake_processor)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF
t0=$(date +%s)
cmake -S "$jpeg_src" -B "$work/jpeg-build" -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${jpeg_flags[@]}" >>"$log" 2>&1
cmake --build "$work/jpeg-build" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/jpeg-build" >>"$log" 2>&1
echo "build-wxmsw: libjpeg-turbo done in $(($(date +%s) - t0)) s" >&2

# --- wxMSW ----------------------------------------------------------------------------
t0=$(date +%s)
mkdir -p "$work/wx-build"
(cd "$work/wx-build" &&
  "$wx_src/configure" --prefix="$prefix" "${wx_flags[@]}" \
    CC="$host-gcc-posix" CXX="$host-g++-posix" \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" >>"$log" 2>&1 &&
  make -j "$jobs" >>"$log" 2>&1 &&
  make install >>"$log" 2>&1)
echo "build-wxmsw: wxMSW done in $(($(date +%s) - t0)) s" >&2

printf '%s\n' "$recipe" >"$prefix/.recipe"
touch "$prefix/.complete"
ln -sfn "$prefix" "$link"
rm -rf "$work"
echo "$prefix"
