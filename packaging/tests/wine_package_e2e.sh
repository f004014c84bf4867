#!/usr/bin/env bash
# The Windows setup package as a person meets it, under Wine in a fresh prefix:
# setup.exe from the package folder, its wizard driven with the keyboard only
# (xdotool); the shortcuts read back with lnkinfo; the catalog started from the
# Start-menu shortcut's command line, a book saved on its book screen; a second
# package of a higher version (the same files, its definition re-encoded)
# upgrading it with the book kept; then the uninstaller as Add/Remove Programs
# starts it, answered with the keyboard. The prefix must then equal the one
# before the first install except for the user's tables, which stay.
#   packaging/tests/wine_package_e2e.sh PACKAGE_DIR SETUPDEF WORK_DIR [:DISPLAY]
# PACKAGE_DIR is build/windows64/package, SETUPDEF the same build's setupdef.exe
# (it re-encodes the second package); the tables are read with the installed
# shelvix-dbf.exe. Pictures of every step land in WORK_DIR/shots: look at them.
# Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
# shellcheck source=../../test_support/check.sh
. "$root/test_support/check.sh"
# shellcheck source=../../test_support/x_desktop.sh
. "$root/test_support/x_desktop.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$root/test_support/wine_prefix.sh"
if [ $# -lt 3 ]; then
  echo "usage: wine_package_e2e.sh PACKAGE_DIR SETUPDEF WORK_DIR [:DISPLAY]" >&2
  exit 2
fi
package="$(cd "$1" && pwd)"
setupdef_exe="$(realpath "$2")"
work="$(mkdir -p "$3" && cd "$3" && pwd)"
snapshot="$root/scripts/prefix-snapshot.sh"
for t in xdotool wmctrl lnkinfo import; do
  command -v "$t" >/dev/null || { echo "wine_package_e2e: $t is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
rm -rf "$work/shots" "$work/pkg2"
mkdir -p "$work/shots"
if [ -n "${4:-}" ]; then
  export DISPLAY="$4"
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  openbox >/dev/null 2>&1 &
  openbox_pid=$!
  sleep 1
else
  start_x_desktop 1024x768 || exit 1
fi
catalog_pid=""
cleanup() {
  [ -n "$catalog_pid" ] && kill "$catalog_pid" 2>/dev/null
  end_wine_prefix
  stop_x_desktop
}
trap cleanup EXIT
make_wine_prefix "$work/prefix"
c="$WINEPREFIX/drive_c"

# Wine sees the Linux root as drive Z:.
z() { printf 'Z:%s' "${1//\//\\}"; }
setupdef() { "$wine" "$(z "$setupdef_exe")" "$@" 2>&1 | tr -d '\r'; }

# --- the second build's package: the same files, a higher version -------------------
setupdef decode "$(z "$package/QMXset.dat")" "$(z "$work/v1.txt")" >/dev/null
[ -s "$work/v1.txt" ] || fail "the package's definition decodes"
v1="$(tr -d '\r' <"$work/v1.txt" | sed -n 's/^VERSION://p' | head -1)"
v2="$v1.1"
cp -r "$package" "$work/pkg2"
# Every name of the version (the Add/Remove Programs key, DisplayVersion) moves
# on; the new one upgrades the old.
sed -e "s/$v1/$v2/g" -e "s/^TYPE:.*\$/&\r\nUPGRADETHIS:Shelvix $v1\r/" "$work/v1.txt" | tr -s '\r' >"$work/v2.txt"
setupdef encode "$(z "$work/v2.txt")" "$(z "$work/pkg2/QMXset.dat")" >/dev/null
check_eq "the second package upgrades the first" "UPGRADETHIS:Shelvix $v1" "$(tr -d '\r' <"$work/v2.txt" | grep UPGRADETHIS)"

step=0
shot() {
  step=$((step + 1))
  sleep 0.5
  import -window root "$work/shots/$(printf %02d "$step")-$1.png" 2>/dev/null
}
keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.5
  done
}
typed() { xdotool type --delay 80 "$1"; sleep 0.3; }
# Waits for a window whose whole title is $1 (up to $2 seconds), gives it the
# keyboard: Wine hands keys to a window only after a click in it (on its caption,
# which presses nothing).
focus_window() {
  local wid=""
  for _ in $(seq $((${2:-30} * 5))); do
    wid="$(xdotool search --name "^$1\$" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || return 1
  sleep 0.5
  xdotool windowactivate --sync "$wid" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 4)) click 1
  sleep 0.3
}
gone_window() {
  for _ in $(seq $((${2:-30} * 5))); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}
reg_value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# Runs the package in folder $2 (a Windows path) through its wizard: the folder
# and the shortcuts as proposed, the licence agreed to, and at the end the offer
# to open the catalog taken: the catalog's main window must show (it is closed
# again; the test starts it from its shortcut later).
main="DVD / Book Collections - by Quillmoor"
install_through_wizard() {
  local what="$1" folder="$2" title="$3"
  "$wine" "$folder\\setup.exe" >"$work/setup-$what.log" 2>&1 &
  local pid=$!
  if focus_window "$title" 60; then pass "$what: the wizard shows"; else fail "$what: the wizard shows"; fi
  shot "$what-folder"
  keys Return
  shot "$what-licence"
  # The focus starts on Cancel: back over Back to "I do not agree", up to
  # "I have read this ... and agree to it" (space ticks it); Return is Next.
  keys shift+Tab shift+Tab Up space
  shot "$what-agreed"
  keys Return
  sleep 5
  shot "$what-finish"
  keys Return
  wait "$pid"
  check_eq "$what: setup's exit code" 0 "$?"
  if focus_window "$main" 60; then pass "$what: the catalog opens at the end"; else fail "$what: the catalog opens at the end"; fi
  shot "$what-catalog-opened"
  wmctrl -c "$main"
  gone_window "$main" 30 || fail "$what: the catalog opened at the end closes"
  wineserver -w
}

# The two downloaded packages are there before anything is installed.
mkdir -p "$c/Downloads"
cp -r "$package" "$c/Downloads/Shelvix-$v1"
cp -r "$work/pkg2" "$c/Downloads/Shelvix-$v2"
"$snapshot" "$WINEPREFIX" >"$work/before.txt"

# --- install ---------------------------------------------------------------------------
install_through_wizard install "C:\\Downloads\\Shelvix-$v1" "Shelvix $v1 Install"
folder="$c/Program Files/Shelvix"
for f in shelvix.exe shelvix-dbf.exe shelvix.chm shelvix.ico licence.txt Uninstall-Shelvix.exe QMXun.dat \
  Sample/book.dbf Sample/dvd.dbf; do
  if [ -f "$folder/$f" ]; then pass "install: $f is in C:\\Program Files\\Shelvix"; else fail "install: $f is in C:\\Program Files\\Shelvix"; fi
done
key="$arp\\Shelvix $v1"
check_eq "Add/Remove Programs: name" "Shelvix $v1" "$(reg_value "$key" DisplayName)"
check_eq "Add/Remove Programs: version" "$v1" "$(reg_value "$key" DisplayVersion)"
check_eq "Add/Remove Programs: publisher" "The Shelvix developers" "$(reg_value "$key" Publisher)"
check_eq "Add/Remove Programs: icon" 'C:\Program Files\Shelvix\shelvix.ico' "$(reg_value "$key" DisplayIcon)"
size="$(reg_value "$key" EstimatedSize)"
kb=$(( $(du -sb --exclude=setup.exe "$package" | cut -f1) / 1024 ))
if [ -n "$size" ] && (( size > kb - 64 && size < kb + 64 )); then pass "Add/Remove Programs: size ($size KB)"; else fail "Add/Remove Programs: size [$size] near $kb KB"; fi
uninstall="$(reg_value "$key" UninstallString)"
check_eq "Add/Remove Programs: UninstallString" \
  '"C:\Program Files\Shelvix\Uninstall-Shelvix.exe" "C:\Program Files\Shelvix\QMXun.dat"' "$uninstall"

# --- the shortcuts ----------------------------------------------------------------
# The all-users desktop and Programs menu, wherever this Wine keeps them.
desktop_lnk="$(find -L "$c/users" -ipath '*/desktop/Shelvix.lnk' 2>/dev/null | head -1)"
menu_dir="$(dirname "$(find "$c" -ipath '*/start menu/programs/Shelvix/Shelvix.lnk' 2>/dev/null | head -1)")"
echo "shortcuts: $desktop_lnk, $menu_dir"
lnk_field() { lnkinfo "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^[[:space:]]*$2[[:space:]]*: //p" | head -1; }
for lnk in "$desktop_lnk" "$menu_dir/Shelvix.lnk"; do
  name="${lnk#"$c"/}"
  check_eq "$name: target" 'C:\Program Files\Shelvix\shelvix.exe' "$(lnk_field "$lnk" 'Local path')"
  check_eq "$name: our icon" 'C:\Program Files\Shelvix\shelvix.ico' "$(lnk_field "$lnk" 'Icon location')"
  check_eq "$name: working folder" 'C:\Program Files\Shelvix' "$(lnk_field "$lnk" 'Working directory')"
done
check_eq "the sample's shortcut opens the sample" "Sample" "$(lnk_field "$menu_dir/Shelvix Sample Collection.lnk" 'Command line arguments')"
check_eq "the help's shortcut" 'C:\Program Files\Shelvix\shelvix.chm' "$(lnk_field "$menu_dir/Shelvix Help.lnk" 'Local path')"
check_eq "the uninstaller's shortcut" 'C:\Program Files\Shelvix\Uninstall-Shelvix.exe' \
  "$(lnk_field "$menu_dir/Uninstall Shelvix.lnk" 'Local path')"

# --- the catalog from the Start-menu shortcut's command line ----------------------------
layout="$work/layout.txt"
rm -f "$layout"
export SHELVIX_LAYOUT="Z:${layout//\//\\}"
target="$(lnk_field "$menu_dir/Shelvix.lnk" 'Local path')"
start_in="$(lnk_field "$menu_dir/Shelvix.lnk" 'Working directory')"
# Wine takes the Linux working folder for the Windows one: the shortcut's, on drive C:.
check_eq "the shortcut starts in the program's folder" 'C:\Program Files\Shelvix' "$start_in"
(cd "$folder" && exec "$wine" "$target") >"$work/catalog.log" 2>&1 &
catalog_pid=$!
book="Book Information Data Entry Screen."
where() {
  local line
  for _ in $(seq 300); do
    line="$(awk -F'\t' -v t="$1" -v k="$2" '$1 == t && $2 == k { print $3 + int($5 / 2), $4 + int($6 / 2); exit }' \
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
  xdotool mousemove $xy click 1
  sleep 0.8
}
if where "$main" "bar:Books" >/dev/null; then pass "the catalog starts from its shortcut"; else fail "the catalog starts from its shortcut"; fi
shot catalog
click "$main" "bar:Books"
where "$book" window >/dev/null
shot book-screen
typed "the odyssey"
shot book-typed
wmctrl -c "$book" 2>/dev/null || xdotool key alt+F4
sleep 1
wmctrl -c "$main" 2>/dev/null || xdotool key alt+F4
for _ in $(seq 100); do kill -0 "$catalog_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$catalog_pid" 2>/dev/null; then fail "the catalog ends with its main window"; kill "$catalog_pid"; else pass "the catalog ends with its main window"; fi
catalog_pid=""
unset SHELVIX_LAYOUT
wineserver -w
# Where the tables went: beside the program when the person may write there (an
# administrator, as Wine runs everything), else the person's own folder.
tables="$folder"
[ -f "$tables/book.dbf" ] || tables="$(dirname "$(find "$c/users" -ipath '*/Shelvix/book.dbf' | head -1)")"
# The installed table tool reads them (it writes nothing).
title_of() {
  [ -f "$tables/book.dbf" ] || return 0
  "$wine" 'C:\Program Files\Shelvix\shelvix-dbf.exe' eval "$(z "$tables/book.dbf")" 'TRIM(TITLE)' 2>&1 | tr -d '\r' | cut -f2-
}
check_eq "the book is saved" "THE ODYSSEY" "$(title_of)"

# --- the upgrade ------------------------------------------------------------------
install_through_wizard upgrade "C:\\Downloads\\Shelvix-$v2" "Shelvix $v2 Install"
check_eq "upgrade: the new version is registered" "Shelvix $v2" "$(reg_value "$arp\\Shelvix $v2" DisplayName)"
check_eq "upgrade: the old version is gone" "" "$(reg_value "$key" DisplayName)"
check_eq "upgrade: the book is still there" "THE ODYSSEY" "$(title_of)"
if [ -f "$folder/shelvix.exe" ]; then pass "upgrade: the program is in place"; else fail "upgrade: the program is in place"; fi

# --- the uninstaller, as Add/Remove Programs starts it --------------------------------
uninstall="$(reg_value "$arp\\Shelvix $v2" UninstallString)"
# As Windows would run it: the quoted program, its quoted definition file.
eval "\"$wine\" $uninstall" >"$work/uninstall.log" 2>&1 &
un_pid=$!
focus_window "Uninstall" 60
shot uninstall-question
keys y
sleep 3
shot uninstall-report
keys Return
wait "$un_pid"
check_eq "uninstall: exit code" 0 "$?"
wineserver -w
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
# What may differ: the user's tables (and the folder that holds them).
diff "$work/before.txt" "$work/after.txt" | grep '^[<>]' >"$work/difference.txt"
unexpected="$(grep -v -i -E '^> (folder|file) \./(program files/shelvix|users/[^/]+/application data/shelvix|users/[^/]+/appdata/roaming/shelvix)($| |/(book|dvd|genre|fgenre|rating|company)\.(dbf|dbt|mdx) )' \
  "$work/difference.txt")"
check_eq "uninstall: the prefix is as before but for the user's tables" "" "$unexpected"
check_eq "uninstall: the user's tables stay" "THE ODYSSEY" \
  "$("$wine" "$(z "$package/shelvix-dbf.exe")" eval "$(z "$tables/book.dbf")" 'TRIM(TITLE)' 2>&1 | tr -d '\r' | cut -f2-)"
echo "wine_package_e2e: pictures in $work/shots"
finish
