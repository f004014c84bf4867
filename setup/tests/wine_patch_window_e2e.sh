#!/usr/bin/env bash
# A patch through the real setup.exe's patch window under Wine, driven with the
# keyboard only through xdotool: version 1 installed (setup_runner), the patch's
# setup.exe shows its window naming version 1, Enter presses Next, the patch is
# installed and the closing notice shown, Enter ends setup with exit code 0; the
# patch's files and its line in qmxpatch.dat are there; run again, the window
# says the patch is applied already and Escape ends it. A second patch run
# /SILENT shows nothing and leaves the result file. Removing version 1
# through its UninstallString removes the patches first, and the prefix equals the
# one before version 1. Screenshots go to WORK_DIR.
#   setup/tests/wine_patch_window_e2e.sh build/windows64/setup/setup.exe build/windows64/setup/setup_runner.exe WORK_DIR
# Uses the X display in SHELVIX_DISPLAY when set, else a desktop of its own.
# Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
# shellcheck source=../../test_support/x_desktop.sh
. "$here/../../test_support/x_desktop.sh"
setup="$1"
runner="$2"
work="$(mkdir -p "$3" && cd "$3" && pwd)"
snapshot="$here/../../scripts/prefix-snapshot.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
start_wine_session "$work/prefix" || exit 1
c="$WINEPREFIX/drive_c"
app="$c/Program Files/Acme"
mkdir -p "$c/pkg1/bin" "$c/fix/bin" "$c/runner"
cp "$runner" "$c/runner/setup_runner.exe"
cp "$setup" "$c/fix/setup.exe"
echo "tool 1" >"$c/pkg1/bin/tool.exe"
echo "fix" >"$c/fix/bin/fix.dll"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:1.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' '</PROGRAMINFO>' '<INSTALL>' 'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' \
  >"$c/pkg1/QMXset.dat"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Fix' 'VERSION:1.1' 'TYPE:PATCH' 'UNINSTALLSUPPORT:1' \
  'PATCHTHIS:Acme Tool 1.0' 'PATCHINFO:Fixes the printing of labels.' '</PROGRAMINFO>' '<INSTALL>' \
  'bin\fix.dll <TO> <PROGRAMFOLDER>\fix.dll' '</INSTALL>' >"$c/fix/QMXset.dat"
mkdir -p "$c/fix2/bin"
cp "$setup" "$c/fix2/setup.exe"
echo "fix 2" >"$c/fix2/bin/fix2.dll"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Fix' 'VERSION:1.2' 'TYPE:PATCH' 'UNINSTALLSUPPORT:1' \
  'PATCHTHIS:Acme Tool 1.0' '</PROGRAMINFO>' '<INSTALL>' 'bin\fix2.dll <TO> <PROGRAMFOLDER>\fix2.dll' '</INSTALL>' \
  >"$c/fix2/QMXset.dat"
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# Starts the patch's setup.exe, waits for the window named $1 and gives it the keyboard.
start_patch_window() {
  "$wine" 'C:\fix\setup.exe' >/dev/null 2>&1 &
  setup_pid=$!
  wid=""
  for _ in $(seq 300); do
    wid="$(xdotool search --name "^$1\$" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    sleep 0.2
  done
  if [ -z "$wid" ]; then
    import -window root "$work/no-patch-window.png" 2>/dev/null
    kill "$setup_pid" 2>/dev/null
    return 1
  fi
  sleep 1
  click_caption "$wid"
}

"$snapshot" "$WINEPREFIX" >"$work/before.txt"
"$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg1\QMXset.dat' >/dev/null
check_eq "version 1: exit code" 0 "$?"

# --- the patch window: Next (the default button) with Enter, then the notice's OK
start_patch_window "Acme Fix 1.1"
check_eq "the patch window shows" 0 "$?"
import -window root "$work/patch-window.png" 2>/dev/null
xdotool key Return
wait_window "Notice" 300
check_eq "the closing notice shows" 0 "$?"
sleep 0.5
import -window root "$work/patch-done.png" 2>/dev/null
xdotool key Return
wait "$setup_pid"
check_eq "patch: exit code" 0 "$?"
check_eq "patch: its file" "fix" "$(cat "$app/fix.dll" 2>/dev/null)"
check_eq "patch: recorded" 'Acme Fix/*\ 1.1' "$(tr -d '\r' <"$app/qmxpatch.dat" 2>/dev/null)"
check_contains "patch: listed under the program" "Acme Tool 1.0 - Update: Acme Fix 1.1" \
  "$("$wine" reg query "$arp\\Acme Fix 1.1" 2>&1 | tr -d '\r')"

# --- again: applied already, Cancel alone; Escape ends with nothing done
start_patch_window "Acme Fix 1.1"
check_eq "applied already: the patch window shows" 0 "$?"
import -window root "$work/patch-applied.png" 2>/dev/null
xdotool key Escape
wait "$setup_pid"
check_eq "applied already: exit code" 0 "$?"
check_eq "applied already: recorded once" 'Acme Fix/*\ 1.1' "$(tr -d '\r' <"$app/qmxpatch.dat" 2>/dev/null)"

# --- a second patch /SILENT: no window, the result file for whoever started it
"$wine" 'C:\fix2\setup.exe' /SILENT /BS >/dev/null 2>&1
check_eq "silent patch: exit code" 0 "$?"
check_eq "silent patch: its file" "fix 2" "$(cat "$app/fix2.dll" 2>/dev/null)"
check_eq "silent patch: recorded after the first" 'Acme Fix/*\ 1.1 Acme Fix/*\ 1.2' \
  "$(tr -d '\r' <"$app/qmxpatch.dat" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
check_eq "silent patch: the result file" "PATCH 0" \
  "$(tr -d '\r' <"$app/qmxrebtemp.dat" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
rm -f "$app/qmxrebtemp.dat" # the launcher's to read and remove

cmd="$("$wine" reg query "$arp\\Acme Tool 1.0" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
eval "\"$wine\" $cmd /AUTO"
check_eq "removal: exit code" 0 "$?"
wineserver -w
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
check_eq "after removal the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after.txt")"
finish
