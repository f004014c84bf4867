#!/usr/bin/env bash
# The uninstaller's question and report as a user meets them: a small installation
# in the build's Wine prefix, the program started as Add/Remove Programs starts it
# (no /AUTO), answered with the keyboard on Xvfb. "No" keeps everything (exit 1);
# "Yes" removes the folder with the program itself and reports it (exit 0).
#   uninstaller/tests/wine_dialogs_test.sh WINE_RUN UNINSTALLER.EXE BUILD_DIR win32|win64
# Prints "N passed, N failed".
set -uo pipefail
if [ -z "${SHELVIX_UNDER_XVFB:-}" ]; then
  SHELVIX_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
wine_run="$1"
program="$2"
build="$(cd "$3" && pwd)"
arch="$4"
# A Wine prefix of its own: the programs of one prefix share one desktop process,
# which belongs to the X display of the program that started it, and this
# test's display goes away when it ends.
export SHELVIX_WINE_BUILD_DIR="$build/uninstaller/dialogs-wine"
SHELVIX_WINE_ARCH="$arch" "$wine_run" --init >/dev/null 2>&1
prefix="$SHELVIX_WINE_BUILD_DIR/wineprefix"
[ "$arch" = win64 ] && prefix="$SHELVIX_WINE_BUILD_DIR/wineprefix64"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null' EXIT
export SHELVIX_WINE_ARCH="$arch"
folder="$prefix/drive_c/ShelvixUninstallerTest"

install() {
  rm -rf "$folder"
  mkdir -p "$folder"
  echo app >"$folder/app.exe"
  cp "$program" "$folder/Uninstall-App.exe"
  printf '%s\r\n' '<PROGRAMINFO>' 'NAME:App' 'VERSION:1.0' 'REMPROGFOLDER:1' '</PROGRAMINFO>' '<UNINSTALLFILES>' \
    'C:\ShelvixUninstallerTest\app.exe' 'C:\ShelvixUninstallerTest\Uninstall-App.exe' '</UNINSTALLFILES>' \
    '*****END OF UNINSTALL DEFINITION FILE FOR App 1.0*****' >"$folder/QMXun.dat"
}

# Waits for the program's message box, clicks into it (Wine passes keys on only
# after a click) and presses a key. False when no box came.
answer() {
  local w x y width
  w="$(timeout 60 xdotool search --sync --onlyvisible --name '^Uninstall$' 2>/dev/null | head -n 1)"
  [ -n "$w" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 12)) click 1
  sleep 1
  xdotool key "$1"
  sleep 2
}

# --- "No": nothing changes
install
"$wine_run" "$folder/Uninstall-App.exe" 'C:\ShelvixUninstallerTest\QMXun.dat' &
started=$!
answer n
check_eq "the question came and No was pressed" 0 "$?"
wait "$started"
check_eq "declined: exit code" 1 "$?"
check_eq "declined: everything stays" "QMXun.dat Uninstall-App.exe app.exe" "$(ls "$folder" | tr '\n' ' ' | sed 's/ $//')"

# --- "Yes": the folder goes, the program itself included, and a report follows
install
"$wine_run" "$folder/Uninstall-App.exe" 'C:\ShelvixUninstallerTest\QMXun.dat' &
started=$!
answer y
check_eq "the question came and Yes was pressed" 0 "$?"
answer Return
check_eq "the report came and was closed" 0 "$?"
wait "$started"
check_eq "removed: exit code" 0 "$?"
check_eq "removed: the folder is gone" no "$([ -e "$folder" ] && echo yes || echo no)"
finish
