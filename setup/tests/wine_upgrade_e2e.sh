#!/usr/bin/env bash
# An upgrade and a patch under Wine through setup_runner: version 1 installed, its
# program running twice (one window closes when asked, one ignores the request),
# the user's settings file written; version 2 run /VERYSILENT /BS finds version 1,
# closes or ends the running programs, carries the settings over, removes version
# 1 with its own uninstaller and writes the silent result file; a patch applies to
# version 2 and is recorded; removing version 2 through its UninstallString
# removes the patch first, and the prefix equals the one before version 1.
# Runs in a fresh 64-bit prefix of its own, on a display of its own.
#   setup/tests/wine_upgrade_e2e.sh build/windows64/setup/setup_runner.exe WORK_DIR [DISPLAY]
# Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
runner="$1"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
display="${3:-:97}"
snapshot="$here/../../scripts/prefix-snapshot.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
export DISPLAY="$display"
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'end_wine_prefix; kill "$xvfb" 2>/dev/null' EXIT
make_wine_prefix "$work/prefix"
c="$WINEPREFIX/drive_c"
app="$c/Program Files/Acme"
mkdir -p "$c/pkg1/bin" "$c/pkg2/bin" "$c/fix" "$c/runner"
cp "$runner" "$c/runner/setup_runner.exe"
cp "$runner" "$c/pkg1/bin/tool.exe"
echo "tool 2" >"$c/pkg2/bin/tool.exe"
echo "fix" >"$c/fix/fix.dll"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:1.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' '</PROGRAMINFO>' '<INSTALL>' 'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' \
  '<UNINSTALLREGISTRY>' 'DELETEKEY:HKEY_CURRENT_USER\Software\AcmeData' '</UNINSTALLREGISTRY>' >"$c/pkg1/QMXset.dat"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'TYPE:APPWITHUPGRADE' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' 'UPGRADETHIS:Acme Tool 1.0' '</PROGRAMINFO>' '<INSTALL>' \
  'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' '<UPGRADEFILES>' 'settings.ini <TO> settings.ini' \
  '</UPGRADEFILES>' >"$c/pkg2/QMXset.dat"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Fix' 'VERSION:2.1' 'TYPE:PATCH' 'UNINSTALLSUPPORT:1' \
  'PATCHTHIS:Acme Tool 2.0' '</PROGRAMINFO>' '<INSTALL>' 'fix.dll <TO> <PROGRAMFOLDER>\fix.dll' '</INSTALL>' \
  >"$c/fix/QMXset.dat"
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
masked_log() { tr -d '\r' <"$1" | sed -E 's#^[0-9]+/[0-9]+/[0-9]+ [0-9:]+ [AP]M - #DATE - #'; }

"$snapshot" "$WINEPREFIX" >"$work/before.txt"

out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg1\QMXset.dat')"
check_eq "version 1: exit code" 0 "$?"
printf 'colour=blue\r\n' >"$app/settings.ini"
"$wine" reg add 'HKCU\Software\AcmeData' /f >/dev/null 2>&1
"$wine" start /unix "$app/tool.exe" window 120
"$wine" start /unix "$app/tool.exe" window 120 --stubborn
sleep 5

out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg2\QMXset.dat' --switches '/VERYSILENT /BS /NOREMOVELOGFILE')"
check_eq "version 2: exit code" 0 "$?"
check_contains "version 2: into the old folder" 'installed: C:\Program Files\Acme' "$out"
log="$(masked_log "$c/pkg2/Install Log-AcmeTool.txt")"
check_contains "log: the running program is found by its path" 'C:\Program Files\Acme\tool.exe    ProcID:' "$log"
check_contains "log: one closes when asked" "DATE - Closed when asked: ProcID:" "$log"
check_contains "log: one is ended" "DATE - Ended: ProcID:" "$log"
check_contains "log: the old version is removed" "DATE - The OLD version was removed" "$log"
check_eq "the new program is in place" "tool 2" "$(cat "$app/tool.exe")"
check_eq "the settings are carried over" "colour=blue" "$(tr -d '\r' <"$app/settings.ini")"
check_eq "the silent result file" "UPGRADE 0" "$(tr -d '\r' <"$app/qmxrebtemp.dat" | tr '\n' ' ' | sed 's/ $//')"
"$wine" reg query 'HKCU\Software\AcmeData' >/dev/null 2>&1
check_eq "the old version's registry undo ran" 1 "$?"
"$wine" reg query "$arp\\Acme Tool 1.0" >/dev/null 2>&1
check_eq "the old Add/Remove Programs entry is gone" 1 "$?"
rm -f "$app/qmxrebtemp.dat"  # the launcher's to read and remove
chmod u+w "$c/pkg2/Install Log-AcmeTool.txt" && rm -f "$c/pkg2/Install Log-AcmeTool.txt"

out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\fix\QMXset.dat')"
check_eq "patch: exit code" 0 "$?"
check_eq "patch: its file" "fix" "$(cat "$app/fix.dll")"
check_eq "patch: recorded" 'Acme Fix/*\ 2.1' "$(tr -d '\r' <"$app/qmxpatch.dat")"
query="$("$wine" reg query "$arp\\Acme Fix 2.1" | tr -d '\r')"
check_contains "patch: listed under the program" "Acme Tool 2.0 - Update: Acme Fix 2.1" "$query"
out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\fix\QMXset.dat')"
check_contains "patch: applied already" "This update patch appears to already be installed." "$out"

cmd="$("$wine" reg query "$arp\\Acme Tool 2.0" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
eval "\"$wine\" $cmd /AUTO"
check_eq "removal: exit code" 0 "$?"
wineserver -w
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
check_eq "after removal the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after.txt")"
finish
