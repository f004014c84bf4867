#!/usr/bin/env bash
# A whole French installation under Wine through setup.exe itself, keyboard only
# (xdotool): Wine in the French locale, USELANGUAGE:FRENCH in the definition file;
# the wizard's first screen, its Installer button, the finish screen's OK; then
# the uninstaller as Add/Remove Programs' UninstallString starts it, its question
# answered Yes and its report closed, both in French; the prefix must then equal
# the one before. Screens go to WORK_DIR/*.png for looking at.
#   setup/tests/wine_language_e2e.sh build/windows64/setup WORK_DIR
# BUILD_DIR holds setup.exe. Uses the X display in SHELVIX_DISPLAY when set, else
# a desktop of its own. Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
# shellcheck source=../../test_support/x_desktop.sh
. "$here/../../test_support/x_desktop.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
build="$(cd "$1" && pwd)"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
snapshot="$here/../../scripts/prefix-snapshot.sh"
export LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8
start_wine_session "$work/prefix" || exit 1
c="$WINEPREFIX/drive_c"
mkdir -p "$c/pkg/bin"
cp "$build/setup.exe" "$c/pkg/setup.exe"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'UNINSTALLSUPPORT:1' 'INITIALFOLDER:Acme' \
  '</PROGRAMINFO>' '<GUI>' 'GUITYPE:WIZARD1' 'SHOWWELCOME:1' 'USELANGUAGE:FRENCH' '</GUI>' '<INSTALL>' \
  'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' 'readme.txt <TO> <PROGRAMFOLDER>\docs\readme.txt' \
  '</INSTALL>' >"$c/pkg/QMXset.dat"
echo tool >"$c/pkg/bin/tool.exe"
echo readme >"$c/pkg/readme.txt"
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Tool 2.0'

# Waits (up to ~$2 tenths of a second) for a window whose name matches $1 and
# gives it the keyboard: Wine passes keys on only after a click, made on the
# caption, which presses nothing.
focus_window() {
  local wid=""
  for _ in $(seq "${2:-150}"); do
    wid="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || return 1
  sleep 0.5
  click_caption "$wid"
}

"$snapshot" "$WINEPREFIX" >"$work/before.txt"

# The splash fades, then the wizard: its default button installs; the finish
# screen's OK ends setup.
"$wine" 'C:\pkg\setup.exe' >/dev/null 2>&1 &
setup_pid=$!
focus_window "^Acme Tool 2.0 Programme d'installation\$" 300
check_eq "the wizard shows with its French title" 0 "$?"
import -window root "$work/fr-wizard.png" 2>/dev/null
xdotool key Return
sleep 6
focus_window "^Acme Tool 2.0 Programme d'installation\$" 50
import -window root "$work/fr-finish.png" 2>/dev/null
xdotool key Return
wait "$setup_pid"
check_eq "setup's exit code" 0 "$?"
check_eq "the program is installed" tool "$(cat "$c/Program Files/Acme/tool.exe" 2>/dev/null)"
uninstall="$("$wine" reg query "$arp" /v UninstallString 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
check_contains "Add/Remove Programs names the uninstaller" "Uninstall-AcmeTool.exe" "$uninstall"
check_contains "the uninstall file keeps the French block" "LANGUAGE:200" \
  "$(tr -d '\r' <"$c/Program Files/Acme/QMXun.dat" 2>/dev/null)"

# The uninstaller as Add/Remove Programs starts it: the question, then the report.
eval "\"$wine\" $uninstall" >/dev/null 2>&1 &
uninstall_pid=$!
focus_window '^Uninstall$' 300
check_eq "the uninstaller asks" 0 "$?"
import -window root "$work/fr-uninstall-question.png" 2>/dev/null
# Its default button is No: Tab to Yes... the buttons follow Wine's locale, so
# the left one (Yes) is chosen by moving there rather than by its letter.
xdotool key shift+Tab
sleep 0.3
xdotool key space
focus_window '^Uninstall$' 300
check_eq "the uninstaller reports" 0 "$?"
import -window root "$work/fr-uninstall-report.png" 2>/dev/null
xdotool key Return
wait "$uninstall_pid"
check_eq "the uninstaller's exit code" 0 "$?"
wineserver -w
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/snapshot.diff"
check_eq "after the uninstall the prefix is as it was" "" "$(cat "$work/snapshot.diff")"
finish
