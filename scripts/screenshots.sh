#!/usr/bin/env bash
# Takes a picture of every window of the catalog: runs shelvix under Xvfb on a
# copy of the sample collection, lets it show each window in turn (SHELVIX_TOUR)
# and saves the pictures. Needs a built tree (scripts/run.sh or cmake --build).
#
#   scripts/screenshots.sh [linux|windows|windows64] [OUTPUT_FOLDER]
#   (default: linux, build/<preset>/screenshots)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-linux}"
bdir="$root/build/$preset"
out="${2:-$bdir/screenshots}"
windows=0; [[ "$preset" == windows* ]] && windows=1
ext=""; [ "$windows" = 1 ] && ext=".exe"
# The image tools for the Linux pictures (imagemagick's import).
bash "$root/scripts/install-deps.sh" linux
program="$bdir/catalog/shelvix$ext"
sample="$root/build/linux/catalog/shelvix-sample"
[ -x "$program" ] || [ -f "$program" ] || { echo "screenshots.sh: build $program first" >&2; exit 2; }

mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The data: $SHELVIX_SHOT_DATA when set; else a fresh copy of the sample
# collection when the Linux loader is built, else empty tables.
data="${SHELVIX_SHOT_DATA:-$work/data}"
if [ -z "${SHELVIX_SHOT_DATA:-}" ]; then
  if [ -x "$sample" ]; then "$sample" "$data" >/dev/null; else mkdir -p "$data"; fi
  # A cover for the first book and the first DVD, so the picture control shows one.
  tool="$root/build/linux/tools/shelvix-dbf"
  cover="$root/build/linux/catalog/art/about.jpg"
  if [ -x "$tool" ] && [ -f "$cover" ] && [ -f "$data/book.dbf" ]; then
    (cd "$data" && "$tool" memo-set book.dbf 1 pic "$cover" >/dev/null && "$tool" memo-set dvd.dbf 1 pic "$cover" >/dev/null) ||
      echo "screenshots.sh: could not add the sample covers" >&2
  fi
fi
export XDG_CONFIG_HOME="$work/config"
export SHELVIX_TOUR="$out"
runner=()
if [ "$windows" = 1 ]; then
  runner=("$root/scripts/wine-run.sh")
  # Wine's help viewer needs the HTML engine the test prefix leaves out.
  export SHELVIX_TOUR_HELP=0
  # Wine pictures of its own windows: the program blits them itself.
  unset SHELVIX_SNAP_COMMAND
else
  # The whole screen, menu bar and dialog frames included.
  export SHELVIX_SNAP_COMMAND="import -window root -crop %g +repage %s"
fi
timeout 300 xvfb-run -a -s "-screen 0 1024x900x24" "${runner[@]}" "$program" "$data" 2> >(grep -v -e Gtk-WARNING -e '^$' >&2)
echo "screenshots.sh: pictures in $out:"
ls -1 "$out"
