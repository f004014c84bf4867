#!/usr/bin/env bash
# The catalog on a desktop, driven only from outside, as a person uses it: a
# window manager (openbox) on Xvfb, mouse clicks and keys sent with xdotool,
# the caption bar's close box through wmctrl, a picture of the screen after
# every step, and the tables read back with shelvix-dbf at the end.
#
#   desktop_e2e.sh PROGRAM SHELVIX_DBF WORK_FOLDER COVER_JPEG
#
# PROGRAM is build/linux/catalog/shelvix, or a Windows shelvix.exe, which then
# runs under scripts/wine-run.sh (Wine draws into the same X display). The
# pictures are left in WORK_FOLDER/shots. Where each control is comes from the
# program's SHELVIX_LAYOUT file, the test's eyes; everything it does goes
# through the X server. Ends with "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
# shellcheck source=../../../test_support/check.sh
source "$root/test_support/check.sh"

if [ $# -ne 4 ]; then
  echo "usage: desktop_e2e.sh PROGRAM SHELVIX_DBF WORK_FOLDER COVER_JPEG" >&2
  exit 2
fi
program="$1" tool="$(realpath "$2")" work="$3" cover="$(realpath "$4")"
for t in Xvfb openbox xdotool wmctrl xprop import; do
  command -v "$t" >/dev/null || { echo "desktop_e2e: $t is missing (scripts/install-deps.sh linux)" >&2; exit 2; }
done
wine=0
[[ "$program" == *.exe ]] && wine=1
rm -rf "$work"
mkdir -p "$work/data" "$work/config" "$work/shots"
work="$(cd "$work" && pwd)"
layout="$work/layout.txt"

# --- the desktop -------------------------------------------------------------------
# shellcheck source=../../../test_support/x_desktop.sh
source "$root/test_support/x_desktop.sh"
start_x_desktop 1280x1024 || exit 2
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  for prefix in "$work"/wine/wineprefix*; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  done
  stop_x_desktop
}
trap cleanup EXIT

# --- the program -------------------------------------------------------------------
export XDG_CONFIG_HOME="$work/config"
runner=()
data_arg="$work/data"
if [ "$wine" = 1 ]; then
  runner=("$root/scripts/wine-run.sh")
  # A Wine prefix of its own. The programs of one prefix share one desktop
  # process, which belongs to the X display of the program that started it:
  # started by another test's program in the build's prefix, whose display then
  # went away, it took this program down with it.
  export SHELVIX_WINE_BUILD_DIR="$work/wine"
  "$root/scripts/wine-run.sh" "$tool" --version >/dev/null 2>&1 || true
  # Wine sees the Linux root as drive Z:.
  export SHELVIX_LAYOUT="Z:${layout//\//\\}"
  data_arg="Z:${data_arg//\//\\}"
else
  export SHELVIX_LAYOUT="$layout"
fi
"${runner[@]}" "$program" "$data_arg" >"$work/program.log" 2>&1 &
program_pid=$!

step=0
shot() {
  step=$((step + 1))
  sleep 0.4
  import -window root "$work/shots/$(printf %02d "$step")-$1.png"
}
# The centre of control KEY of the window titled TOP, once the layout shows it.
where() {
  local top="$1" key="$2" line
  for _ in $(seq 100); do
    line="$(awk -F'\t' -v t="$top" -v k="$key" '$1 == t && $2 == k { print $3 + int($5 / 2), $4 + int($6 / 2); exit }' \
      "$layout" 2>/dev/null)"
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  return 1
}
click() {
  local xy
  xy="$(where "$1" "$2")" || { fail "no '$2' in '$1' to click"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $xy
  sleep 0.2
  xdotool click 1
  sleep 0.5
}
keys() { xdotool key --delay 120 "$@"; sleep 0.4; }
typed() { xdotool type --delay 80 "$1"; sleep 0.3; }
# Waits until a window titled TITLE is shown (or, with "gone", is not).
window() {
  local title="$1" want="${2:-shown}" seconds="${3:-15}"
  for _ in $(seq $((seconds * 10))); do
    if awk -F'\t' -v t="$title" '$1 == t && $2 == "window" { found = 1 } END { exit !found }' "$layout" 2>/dev/null; then
      [ "$want" = shown ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  return 1
}
check_window() {
  if window "$1" "${2:-shown}" "${4:-15}"; then pass "$3"; else fail "$3"; fi
}
# The window the keyboard goes to, by its title. Wine hands typed keys to the
# window Windows holds active, whichever X window the window manager drew as
# active (the first screen a run opens keeps a grey caption under openbox, yet
# takes the keys), so there the program's own word counts, from its layout file.
active() {
  if [ "$wine" = 1 ]; then
    sleep 0.3
    awk -F'\t' '$2 == "keyboard" { print $1; exit }' "$layout" 2>/dev/null
  else
    xdotool getactivewindow getwindowname 2>/dev/null
  fi
}
# Whether the window titled TITLE lets the window manager maximize it: the
# functions of its Motif hints (bit 16 maximize; bit 1 all but those listed).
can_maximize() {
  local id hints
  # Field values in captions keep their trailing blanks.
  id="$(xdotool search --name "^$(printf %s "$1" | sed 's/[.]/[.]/g') *\$" | head -1)"
  [ -n "$id" ] || { echo "no such window"; return; }
  hints="$(xprop -id "$id" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *//p')"
  IFS=', ' read -r flags functions _ <<<"$hints"
  if [ -z "$hints" ] || (( (flags & 1) == 0 )); then echo yes; return; fi
  if (( ((functions & 16) != 0) != ((functions & 1) != 0) )); then echo yes; else echo no; fi
}
# Closes a window with its caption bar's close box.
close_box() { wmctrl -c "$1"; sleep 0.6; }

main="DVD / Book Collections - by Quillmoor"
book="Book Information Data Entry Screen."
dvd="DVD Data Entry Screen"

# The first start under Wine may create its prefix first (half a minute).
check_window "$main" shown "the main window opens" 180
where "$main" "bar:Help" >/dev/null
shot main-window

# Books, closed with its close box, then Dvd's: no menu may stay open between them.
click "$main" "bar:Books"
check_window "$book" shown "a click on Books opens the book screen"
shot book-screen
check_eq "the book screen has the keyboard" "$book" "$(active)"
check_eq "the fixed-size main window offers no maximize" "no" "$(can_maximize "$main")"
check_eq "the fixed-size book screen offers no maximize" "no" "$(can_maximize "$book")"
close_box "$book"
check_window "$book" gone "the close box closes the book screen"
shot book-screen-closed
click "$main" "bar:Dvd's"
check_window "$dvd" shown "a click on Dvd's opens the DVD screen"
shot dvd-screen
close_box "$dvd"
check_window "$dvd" gone "the close box closes the DVD screen"

# About is a command too: its box opens, and its close box ends it.
click "$main" "bar:About"
check_window "About Quillmoor" shown "a click on About opens the about box"
shot about-box
close_box "About Quillmoor"
check_window "About Quillmoor" gone "the close box closes the about box"

# Every Maintenance item; a genre and the report name are typed on the way.
# On the film genres the navigator's Insert comes first: the typing that follows
# must land in the edit, not on the button.
maintenance=(
  "r|Company Data Entry Screen||Quillmoor Press|report-name"
  "g|Book Genre Data Entry Screen.||Poetry|book-genres"
  "f|Film Genre Data Entry Screen.|+|noir|film-genres"
  "a|Film Rating Data Entry Screen.|||ratings"
)
first=1
for item in "${maintenance[@]}"; do
  IFS='|' read -r letter title button text name <<<"$item"
  click "$main" "bar:Maintenance"
  [ "$first" = 1 ] && shot maintenance-menu
  first=0
  keys "$letter"
  check_window "$title" shown "Maintenance opens the $name screen"
  [ -n "$button" ] && click "$title" "$button"
  [ -n "$text" ] && typed "$text"
  shot "$name"
  close_box "$title"
  check_window "$title" gone "the close box closes the $name screen"
done
click "$main" "bar:Maintenance"
keys b
sleep 1
shot colour-dialog
keys Escape
sleep 0.5

# The book screen: the new genre is in the lookup at once.
click "$main" "bar:Books"
check_window "$book" shown "the book screen opens again"
typed "the odyssey"
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
keys alt+Down
shot genre-list
keys Down Return
shot genre-chosen

# The calendar from the date edit, then typing on.
keys shift+Tab shift+Tab alt+Down
sleep 0.5
if xdotool search --name '^Calendar$' >/dev/null 2>&1; then pass "Alt+Down opens the calendar"; else fail "Alt+Down opens the calendar"; fi
shot calendar
keys Right Return
sleep 0.5
check_eq "the keyboard is back on the book screen after the calendar" "$book" "$(active)"
keys Tab
typed "12.50"
shot typed-on-after-calendar

# The cover, browsed for.
click "$book" "Import Graphic"
click "$book" "FNE.browse"
sleep 1.5
shot file-dialog
if [ "$wine" = 1 ]; then
  typed "Z:${cover//\//\\}"
else
  keys ctrl+l
  typed "$cover"
fi
keys Return
sleep 1
shot cover-chosen
check_eq "the keyboard is back on the book screen after the file dialog" "$book" "$(active)"
keys Tab
sleep 0.5
shot cover-imported

# Search, answered with Enter; then the keyboard is still in the field it was in.
click "$book" "AUTHOR"
shot author-clicked
keys alt+s
sleep 0.5
shot search-box
typed "ODYSSEY"
keys Return
sleep 0.5
shot found-box
check_eq "the Found box offers no maximize" "no" "$(can_maximize "Found THE ODYSSEY")"
keys Return
sleep 0.5
shot not-found-box
keys Return
sleep 0.5
check_eq "the keyboard is back on the book screen after the boxes" "$book" "$(active)"
typed "homer"
shot typed-on-after-search
close_box "$book"
check_window "$book" gone "the book screen closes, posting the record"
close_box "$main"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program ends with its main window"; else pass "the program ends with its main window"; fi
program_pid=""

# --- what the tables hold ----------------------------------------------------------
# The table tool of the same build: a Windows one runs under Wine too, and its
# lines end in CR LF.
dbf() {
  if [[ "$tool" == *.exe ]]; then
    (cd "$work/data" && "$root/scripts/wine-run.sh" "$tool" "$@" 2>&1) | tr -d '\r'
  else
    (cd "$work/data" && "$tool" "$@" 2>&1)
  fi
}
field() { dbf eval "$1" "$2" | cut -f2-; }
check_eq "the book's title" "THE ODYSSEY" "$(field book.dbf 'TRIM(TITLE)')"
check_eq "the book's author, typed after the search" "HOMER" "$(field book.dbf 'TRIM(AUTHOR)')"
check_eq "the genre added a moment before" "Poetry" "$(field book.dbf 'TRIM(GENRE)')"
check_eq "the date from the calendar: the day after today" "$(date -d tomorrow +%F)" "$(field book.dbf 'TRIM(FIRST_ED)')"
check_eq "the price typed after the calendar" "12.50" "$(field book.dbf 'TRIM(PRICE)')"
check_eq "the report name" "Quillmoor Press" "$(field company.dbf 'TRIM(NAME)')"
check_eq "the genre list" "Poetry" "$(field genre.dbf 'TRIM(GENRE)')"
check_eq "the film genre typed after Insert" "NOIR" "$(field fgenre.dbf 'TRIM(GENRE)')"
cover_out="$work/cover.out"
[[ "$tool" == *.exe ]] && cover_out="Z:${cover_out//\//\\}"
dbf memo-get book.dbf 1 pic "$cover_out" >/dev/null
if cmp -s "$cover" "$work/cover.out"; then pass "the browsed cover is the record's picture"; else fail "the browsed cover is the record's picture"; fi
check_eq "one book, no blank record" "1" "$(dbf info book.dbf | awk -F': *' '/^[Rr]ecords/ { print $2; exit }')"
echo "desktop_e2e: pictures in $work/shots"
finish
