#!/usr/bin/env bash
# Opens the report previews of the catalog as a person does (Reports, Value Of
# Both; the book screen's Print Listing; Output Options with Preview chosen) on
# a desktop under Xvfb, and takes a picture of the screen with each preview up.
# For the Windows builds the Wine prefix first gets a default printer
# (shelvix-wine-printer): preview lays out its pages for the default printer,
# and a fresh prefix has none.
#
#   scripts/preview-shot.sh [linux|windows|windows64] [OUTPUT_FOLDER]
#   (default: linux, build/<preset>/preview-shots)
#
# Needs the program built (and shelvix-wine-printer for Windows), the sample
# loader of the Linux build when there is one, and Xvfb, openbox, xdotool,
# wmctrl and import (scripts/install-deps.sh linux). Exits 1 when a preview did
# not open.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-linux}"
bdir="$root/build/$preset"
out="${2:-$bdir/preview-shots}"
wine=0
[[ "$preset" == windows* ]] && wine=1
ext=""
[ "$wine" = 1 ] && ext=".exe"
program="$bdir/catalog/shelvix$ext"
[ -f "$program" ] || { echo "preview-shot.sh: build $program first" >&2; exit 2; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"

runner=()
if [ "$wine" = 1 ]; then
  runner=("$root/scripts/wine-run.sh")
  helper="$bdir/test_support/shelvix-wine-printer.exe"
  [ -f "$helper" ] || { echo "preview-shot.sh: build shelvix-wine-printer first" >&2; exit 2; }
  "$root/scripts/wine-run.sh" "$helper"
fi

# The data: the sample collection when its loader is built, else empty tables.
sample="$root/build/linux/catalog/shelvix-sample"
if [ -x "$sample" ]; then "$sample" "$work/data" >/dev/null; else mkdir -p "$work/data"; fi
layout="$work/layout.txt"
data_arg="$work/data"
if [ "$wine" = 1 ]; then
  # Wine sees the Linux root as drive Z:.
  export SHELVIX_LAYOUT="Z:${layout//\//\\}"
  data_arg="Z:${data_arg//\//\\}"
else
  export SHELVIX_LAYOUT="$layout"
fi
export XDG_CONFIG_HOME="$work/config"

# shellcheck source=../test_support/x_desktop.sh
source "$root/test_support/x_desktop.sh"
start_x_desktop 1280x1024
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  stop_x_desktop
  rm -rf "$work"
}
trap cleanup EXIT
"${runner[@]}" "$program" "$data_arg" >"$work/program.log" 2>&1 &
program_pid=$!

# The program's layout file says where its windows and controls are.
shown() {
  local title="$1" seconds="$2"
  for _ in $(seq $((seconds * 10))); do
    awk -F'\t' -v t="$title" '$1 == t && $2 == "window" { found = 1 } END { exit !found }' "$layout" 2>/dev/null &&
      return 0
    sleep 0.1
  done
  return 1
}
main="DVD / Book Collections - by Quillmoor"
book="Book Information Data Entry Screen."
shown "$main" 180 || { echo "preview-shot.sh: the main window did not open" >&2; exit 1; }
sleep 1
# A click on the command TITLE of the window TOP, as the layout places it.
click() {
  local xy
  xy="$(awk -F'\t' -v t="$1" -v k="$2" '$1 == t && $2 == k { print $3 + int($5 / 2), $4 + int($6 / 2); exit }' \
    "$layout")"
  [ -n "$xy" ] || { echo "preview-shot.sh: no '$2' in '$1'" >&2; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $xy click 1
  sleep 0.8
}
# Output Options (Preview is chosen), then the preview and its picture NAME.
preview() {
  local name="$1"
  shown "Output Options" 15 || { echo "preview-shot.sh: no Output Options dialog" >&2; return 1; }
  sleep 0.8
  import -window root "$out/$name-options.png"
  xdotool key Return
  if ! shown "Report Preview" 60; then
    echo "preview-shot.sh: the preview of $name did not open" >&2
    import -window root "$out/$name-preview.png"
    return 1
  fi
  sleep 3
  import -window root "$out/$name-preview.png"
  wmctrl -c "Report Preview"
  sleep 1
}
status=0
click "$main" "bar:Reports" && xdotool key b && preview value-of-both || status=1
# The book listing (landscape, boxed and shaded cells) from the book screen.
if click "$main" "bar:Books" && shown "$book" 15; then
  sleep 1
  click "$book" "bar:Print Listing" && preview book-listing || status=1
else
  status=1
fi
echo "preview-shot.sh: pictures in $out"
exit "$status"
