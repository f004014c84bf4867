#!/usr/bin/env bash
# setup.exe's silent runs under Wine, on a desktop where a window would show (and,
# being modal, hold the run until the time limit): an upgrade type started
# /VERYSILENT with nothing to upgrade ends non-zero and installs nothing; one whose
# exclusion list names the prefix's Windows writes the error-report file and ends
# non-zero; with version 1 installed, version 2 /VERYSILENT upgrades it in its
# folder and writes the silent result file, a patch /SILENT applies to it and
# writes its own; removing version 2 through its UninstallString leaves the prefix
# as it was before version 1.
# Version 1 comes from setup_runner (setup.exe never installs a plain application
# silently).
#   setup/tests/wine_silent_e2e.sh build/windows64/setup/setup.exe build/windows64/setup/setup_runner.exe WORK_DIR
# Uses the X display in SHELVIX_DISPLAY when set, else a desktop of its own.
# Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
# shellcheck source=../../test_support/x_desktop.sh
. "$here/../../test_support/x_desktop.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
setup="$1"
runner="$2"
work="$(mkdir -p "$3" && cd "$3" && pwd)"
snapshot="$here/../../scripts/prefix-snapshot.sh"
start_wine_session "$work/prefix" || exit 1
c="$WINEPREFIX/drive_c"
app="$c/Program Files/Acme"
mkdir -p "$c/pkg1/bin" "$c/pkg2/bin" "$c/fix" "$c/excl" "$c/runner"
cp "$runner" "$c/runner/setup_runner.exe"
for d in pkg2 fix excl; do cp "$setup" "$c/$d/setup.exe"; done
echo "tool 1" >"$c/pkg1/bin/tool.exe"
echo "tool 2" >"$c/pkg2/bin/tool.exe"
echo "fix" >"$c/fix/fix.dll"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:1.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' '</PROGRAMINFO>' '<INSTALL>' 'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' \
  >"$c/pkg1/QMXset.dat"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'TYPE:APPWITHUPGRADE' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' 'UPGRADETHIS:Acme Tool 1.0' 'OPENPROGRAM:<PROGRAMFOLDER>\tool.exe' '</PROGRAMINFO>' \
  '<INSTALL>' 'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' >"$c/pkg2/QMXset.dat"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Fix' 'VERSION:2.1' 'TYPE:PATCH' 'UNINSTALLSUPPORT:1' \
  'PATCHTHIS:Acme Tool 2.0' '</PROGRAMINFO>' '<INSTALL>' 'fix.dll <TO> <PROGRAMFOLDER>\fix.dll' '</INSTALL>' \
  >"$c/fix/QMXset.dat"
# Between them the two word-size entries exclude every Windows, whichever version
# and word size the prefix reports.
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Old' 'VERSION:1.0' 'TYPE:APPWITHUPGRADE' 'INITIALFOLDER:AcmeOld' \
  '</PROGRAMINFO>' '<PREREQUISITES>' 'NOINSTALLOS:ALL32BIT,ALL64BIT' '</PREREQUISITES>' '<INSTALL>' \
  'QMXset.dat <TO> <PROGRAMFOLDER>\QMXset.dat' '</INSTALL>' >"$c/excl/QMXset.dat"
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
temp="$("$wine" winepath -u "$("$wine" cmd /c echo %TEMP% | tr -d '\r')" 2>/dev/null)"
report="$temp/qmxreturnerror.dat"

# Runs setup.exe of package $1 with the switches that follow; a window would stop
# it until the limit (exit code 124).
silent_setup() {
  local pkg="$1"
  shift
  timeout 120 "$wine" "C:\\$pkg\\setup.exe" "$@" >/dev/null 2>&1
}

"$snapshot" "$WINEPREFIX" >"$work/before.txt"

silent_setup pkg2 /VERYSILENT /BS
check_eq "nothing to upgrade: exit code" 1 "$?"
check_eq "nothing to upgrade: nothing installed" no "$([ -e "$app" ] && echo yes || echo no)"

rm -f "$report"
silent_setup excl /VERYSILENT /BS
check_eq "excluded Windows: exit code" 1 "$?"
check_eq "excluded Windows: the error-report file" "Your version of Windows is not supported." \
  "$(tr -d '\r' <"$report" 2>/dev/null)"
check_eq "excluded Windows: nothing installed" no "$([ -e "$c/Program Files/AcmeOld" ] && echo yes || echo no)"
rm -f "$report"

"$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg1\QMXset.dat' >/dev/null
check_eq "version 1: exit code" 0 "$?"

silent_setup pkg2 /VERYSILENT /BS /NOAUTORUN
check_eq "upgrade /VERYSILENT: exit code" 0 "$?"
check_eq "upgrade: the new program is in place" "tool 2" "$(cat "$app/tool.exe" 2>/dev/null)"
check_eq "upgrade: the silent result file" "UPGRADE 0" \
  "$(tr -d '\r' <"$app/qmxrebtemp.dat" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
check_eq "upgrade: no error report" no "$([ -e "$report" ] && echo yes || echo no)"
"$wine" reg query "$arp\\Acme Tool 1.0" >/dev/null 2>&1
check_eq "upgrade: version 1's Add/Remove Programs entry is gone" 1 "$?"
check_contains "upgrade: version 2 is registered for all users" "Uninstall-AcmeTool.exe" \
  "$("$wine" reg query "$arp\\Acme Tool 2.0" 2>&1)"
check_eq "upgrade: the log is removed after success" "" "$(find "$c/pkg2" "$app" -iname 'Install Log*')"
rm -f "$app/qmxrebtemp.dat"  # the launcher's to read and remove

silent_setup fix /SILENT /BS
check_eq "patch /SILENT: exit code" 0 "$?"
check_eq "patch: its file" "fix" "$(cat "$app/fix.dll" 2>/dev/null)"
check_eq "patch: the silent result file" "PATCH 0" \
  "$(tr -d '\r' <"$app/qmxrebtemp.dat" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
rm -f "$app/qmxrebtemp.dat"

cmd="$("$wine" reg query "$arp\\Acme Tool 2.0" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
eval "timeout 120 \"$wine\" $cmd /AUTO"
check_eq "removal: exit code" 0 "$?"
wineserver -w
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
check_eq "after removal the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after.txt")"
finish
