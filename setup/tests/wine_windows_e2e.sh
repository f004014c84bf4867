#!/usr/bin/env bash
# setup.exe's windows under Wine, driven with the keyboard only through xdotool:
# a whole install through the wizard (after its splash) and one through the
# classic window, each removed again by the uninstaller that UninstallString
# names (the prefix must then equal the one before); Cancel (Escape) while files
# are copied ends with exit code 2 and the prefix as before; Alt+F11 and Alt+F12
# show their messages; /DIAG writes the diagnostic log and opens it in Notepad.
# Each package lies in a folder of its own beside a copy of setup.exe, which
# shows the interface its definition file names.
#   setup/tests/wine_windows_e2e.sh build/windows64/setup/setup.exe WORK_DIR
# Uses the X display in SHELVIX_DISPLAY when set, else a desktop of its own.
# Screenshots (.png) are left in WORK_DIR. Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
# shellcheck source=../../test_support/x_desktop.sh
. "$here/../../test_support/x_desktop.sh"
setup="$1"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
snapshot="$here/../../scripts/prefix-snapshot.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
start_wine_session "$work/prefix" || exit 1
c="$WINEPREFIX/drive_c"
# The same program in three packages that differ in their interface: the wizard
# in style 3 after the splash, the classic window, the wizard in style 1.
acme() {
  local folder="$c/$1"
  shift
  mkdir -p "$folder/bin"
  cp "$setup" "$folder/setup.exe"
  printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:1' \
    'INITIALFOLDER:Acme' '</PROGRAMINFO>' '<GUI>' "$@" '</GUI>' '<DISCLAIMER>' \
    'You may install Acme Tool on any number of computers.' '</DISCLAIMER>' '<INSTALL>' \
    'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' 'readme.txt <TO> <PROGRAMFOLDER>\docs\readme.txt' '</INSTALL>' \
    >"$folder/QMXset.dat"
  echo tool >"$folder/bin/tool.exe"
  echo readme >"$folder/readme.txt"
}
acme wizard GUITYPE:WIZARD3 SHOWWELCOME:1
acme classic GUITYPE:CLASSIC
acme keys GUITYPE:WIZARD1
# A package of many files, so that a cancel arrives while they are copied.
mkdir -p "$c/big/data"
cp "$setup" "$c/big/setup.exe"
{
  printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Big Tool' 'VERSION:1.0' 'UNINSTALLSUPPORT:1' 'INITIALFOLDER:BigTool' \
    '</PROGRAMINFO>' '<INSTALL>'
  for i in $(seq 1 1500); do printf 'data\\f%04d.dat <TO> <PROGRAMFOLDER>\\f%04d.dat\r\n' "$i" "$i"; done
  printf '%s\r\n' '</INSTALL>'
} >"$c/big/QMXset.dat"
for i in $(seq 1 1500); do printf '%04d' "$i" >"$c/big/data/f$(printf %04d "$i").dat"; done
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Tool 2.0'

# Starts setup.exe of package $2 (switches after it), waits for the window named
# $1 and gives it the keyboard.
start_window() {
  local title="$1" package="$2"
  shift 2
  "$wine" "C:\\$package\\setup.exe" "$@" >/dev/null 2>&1 &
  window_pid=$!
  if [ -n "${splash_shot:-}" ]; then
    # The splash carries the program's title (its version resource) and fades
    # for about a second before the launch delay.
    wait_window "Shelvix Setup" 200
    check_eq "the splash shows" 0 "$?"
    sleep 1
    import -window root "$splash_shot" 2>/dev/null
  fi
  for _ in $(seq 150); do
    wid="$(xdotool search --name "^$title\$" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    sleep 0.2
  done
  sleep 0.5
  click_caption "$wid"
}

keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.4
  done
}

exit_code_of_window() {
  wait "$window_pid"
  echo $?
}

uninstall_as_registered() {
  local cmd
  cmd="$("$wine" reg query "$arp" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
  eval "\"$wine\" $cmd /AUTO"
  check_eq "$1: the uninstaller's exit code" 0 "$?"
  wineserver -w
}

"$snapshot" "$WINEPREFIX" >"$work/before.txt"

# --- the wizard (style 3): Next, agree (the focus starts on "I do not agree"), Next, OK
splash_shot="$work/splash.png" start_window "Acme Tool 2.0 Install" wizard
import -window root "$work/wizard-first.png" 2>/dev/null
keys Return
import -window root "$work/wizard-information.png" 2>/dev/null
keys Up space Return
wait_window "Acme Tool 2.0 Install" && sleep 5
import -window root "$work/wizard-finish.png" 2>/dev/null
keys Return
check_eq "wizard: exit code" 0 "$(exit_code_of_window)"
check_eq "wizard: the program is installed" tool "$(cat "$c/Program Files/Acme/tool.exe" 2>/dev/null)"
check_contains "wizard: Add/Remove Programs" "Uninstall-AcmeTool.exe" "$("$wine" reg query "$arp" 2>&1)"
uninstall_as_registered "wizard"
"$snapshot" "$WINEPREFIX" >"$work/after-wizard.txt"
check_eq "wizard: after uninstall the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after-wizard.txt")"

# --- the classic window: Install Now!, the disclaimer's Install, the success window's OK
start_window "Acme Tool 2.0 Setup Program" classic
import -window root "$work/classic.png" 2>/dev/null
keys Return
wait_window "Acme Tool 2.0 Information" && sleep 0.5
import -window root "$work/classic-disclaimer.png" 2>/dev/null
keys Return
wait_window "Install Successful" 100 && sleep 0.5
import -window root "$work/classic-success.png" 2>/dev/null
keys Return
check_eq "classic: exit code" 0 "$(exit_code_of_window)"
check_eq "classic: the program is installed" readme "$(cat "$c/Program Files/Acme/docs/readme.txt" 2>/dev/null)"
uninstall_as_registered "classic"
"$snapshot" "$WINEPREFIX" >"$work/after-classic.txt"
check_eq "classic: after uninstall the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after-classic.txt")"

# --- Escape while the files are copied: rolled back, the notice, exit code 2
start_window "Big Tool 1.0 Install" big
xdotool key Return
sleep 1
xdotool key Escape
wait_window "Notice" 200 && sleep 0.5
import -window root "$work/cancel-notice.png" 2>/dev/null
keys Return
check_eq "cancel: exit code" 2 "$(exit_code_of_window)"
"$snapshot" "$WINEPREFIX" >"$work/after-cancel.txt"
check_eq "cancel: the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after-cancel.txt")"

# --- the hidden keys
start_window "Acme Tool 2.0 Install" keys
xdotool key alt+F11
wait_window "Information" 50
check_eq "Alt+F11 shows its message" 0 "$?"
import -window root "$work/alt-f11.png" 2>/dev/null
keys Return
xdotool key alt+F12
wait_window "Information" 50
check_eq "Alt+F12 shows its message" 0 "$?"
import -window root "$work/alt-f12.png" 2>/dev/null
keys Return Escape
check_eq "Escape on the first screen: exit code" 2 "$(exit_code_of_window)"

# --- /DIAG: the diagnostic log beside setup.exe, shown in Notepad, nothing installed
"$wine" 'C:\keys\setup.exe' /DIAG >/dev/null 2>&1
check_eq "/DIAG: exit code" 0 "$?"
notepad=""
for _ in $(seq 100); do
  notepad="$(xdotool search --name "Notepad" 2>/dev/null | head -1)"
  [ -n "$notepad" ] && break
  sleep 0.2
done
check_contains "/DIAG: Notepad shows the log" "Install Log-AcmeTool" "$(xdotool getwindowname "$notepad" 2>/dev/null)"
sleep 0.5
import -window root "$work/diag-notepad.png" 2>/dev/null
diag="$(tr -d '\r' <"$c/keys/Install Log-AcmeTool.txt" 2>/dev/null)"
check_contains "/DIAG: the log is in diagnostic mode" "***DIAGNOSTIC MODE***" "$diag"
check_contains "/DIAG: with the measures" "Video resolution: 1024x768" "$diag"
check_contains "/DIAG: to its end" "END DIAGNOSTIC MODE LOG FILE" "$diag"
check_eq "/DIAG: nothing installed" no "$([ -e "$c/Program Files/Acme" ] && echo yes || echo no)"
finish
