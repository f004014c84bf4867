#!/usr/bin/env bash
# A real package installed and removed under Wine through setup_runner: files in
# subfolders, a wildcard and a recursive line, a file that exists already (kept in
# OverwriteFileBackups), the Add/Remove Programs values, the uninstaller that the
# runner carries as its resource (as setup.exe does), started as UninstallString
# says (with /AUTO), then the same with that file held open by a helper process:
# scheduled, replaced by `wineboot -r`, removed again. After each removal the
# prefix (scripts/prefix-snapshot.sh) must equal the one before.
# Runs in a fresh 64-bit prefix of its own (about a minute to make).
#   setup/tests/wine_install_e2e.sh build/windows64/setup/setup_runner.exe WORK_DIR
# Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
runner="$1"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
snapshot="$here/../../scripts/prefix-snapshot.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
make_wine_prefix "$work/prefix"
c="$WINEPREFIX/drive_c"
mkdir -p "$c/pkg/bin" "$c/pkg/data/sub/deeper" "$c/pkg/shared" "$c/runner" "$c/Shared"
cp "$runner" "$c/runner/setup_runner.exe"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' '</PROGRAMINFO>' '<PUBLISHERINFO>' 'PUBLISHER:Acme' 'PUBLISHERURL:http://acme.example' \
  '</PUBLISHERINFO>' '<INSTALL>' 'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' \
  'readme.txt <TO> <PROGRAMFOLDER>\docs\readme.txt' 'data\*.* <RECURSIVE> <TO> <PROGRAMFOLDER>\data' \
  'bin\*.dll <TO> <PROGRAMFOLDER>' 'OVERWRITE:1' 'shared\common.cfg <TO> C:\Shared\common.cfg' '</INSTALL>' \
  >"$c/pkg/QMXset.dat"
echo tool >"$c/pkg/bin/tool.exe"
echo a >"$c/pkg/bin/a.dll"
echo b >"$c/pkg/bin/b.dll"
echo readme >"$c/pkg/readme.txt"
echo 1 >"$c/pkg/data/one.dat"
echo 22 >"$c/pkg/data/sub/two.dat"
echo 333 >"$c/pkg/data/sub/deeper/three.dat"
echo new >"$c/pkg/shared/common.cfg"
echo old >"$c/Shared/common.cfg"
log="$c/pkg/Install Log-AcmeTool.txt"
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Tool 2.0'

"$snapshot" "$WINEPREFIX" >"$work/before.txt"

# The uninstaller ends only when everything is done (its exit code is the
# result), and it leaves nothing of itself in the program folder.
uninstall_as_registered() {
  local cmd
  cmd="$("$wine" reg query "$arp" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
  eval "\"$wine\" $cmd /AUTO"
  check_eq "$1: the uninstaller's exit code" 0 "$?"
  wineserver -w
}

# --- install, look, uninstall
out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg\QMXset.dat' --switches /NOREMOVELOGFILE)"
check_eq "install: exit code" 0 "$?"
check_contains "install: the folder" 'installed: C:\Program Files\Acme' "$out"
check_eq "the file that existed is backed up" old "$(cat "$c/Program Files/Acme/OverwriteFileBackups/1/common.cfg")"
check_eq "the recursive line reached the deepest folder" 333 "$(cat "$c/Program Files/Acme/data/sub/deeper/three.dat")"
masked="$(tr -d '\r' <"$log" | sed -E 's#^[0-9]+/[0-9]+/[0-9]+ [0-9:]+ [AP]M - #DATE - #')"
check_contains "log: the recursive line" "DATE - Multiple files detected to be copied RECURSIVELY" "$masked"
check_contains "log: the overwrite" "DATE - The file already exists but OverWrite mode is set to 1 so we're gonna overwrite it" "$masked"
check_contains "log: the end" "**PROGRAM INSTALLATION COMPLETE!**" "$masked"
check_contains "log: the uninstaller comes from the resource" \
  "DATE - Extract the uninstall program and temporarily place in user's temp folder" "$masked"
check_contains "log: the uninstaller is in place" "DATE - Uninstall file copied successfully" "$masked"
query="$("$wine" reg query "$arp" | tr -d '\r')"
check_contains "ARP: DisplayName" "DisplayName    REG_SZ    Acme Tool 2.0" "$query"
check_contains "ARP: UninstallString, quoted" \
  'UninstallString    REG_SZ    "C:\Program Files\Acme\Uninstall-AcmeTool.exe" "C:\Program Files\Acme\QMXun.dat"' "$query"
check_contains "ARP: NoRepair" "NoRepair    REG_DWORD    0x1" "$query"
check_eq "the installed uninstaller is the program the runner carries" \
  "$(md5sum <"$(dirname "$runner")/../uninstaller/program/uninstaller.exe")" \
  "$(md5sum <"$c/Program Files/Acme/Uninstall-AcmeTool.exe")"
uninstall_as_registered "first removal"
chmod u+w "$log" && rm -f "$log"
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
check_eq "after uninstall the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after.txt")"

# --- the existing file held open by another process
"$wine" 'C:\runner\setup_runner.exe' hold 'C:\Shared\common.cfg' 15 &
sleep 4
out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg\QMXset.dat' --switches /NOREMOVELOGFILE)"
check_eq "install with a locked file: exit code" 0 "$?"
check_contains "a restart is needed" "restart needed" "$out"
masked="$(tr -d '\r' <"$log" | sed -E 's#^[0-9]+/[0-9]+/[0-9]+ [0-9:]+ [AP]M - #DATE - #')"
check_contains "log: in use" "DATE - File is IN USE!" "$masked"
check_contains "log: the copy beside it" "DATE - Writing temp file to program path as: qmxprocren1.dat" "$masked"
pending="$("$wine" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations | tr -d '\r')"
check_contains "the replacement is pending" '!\??\C:\Shared\common.cfg' "$pending"
check_eq "until the restart the old file stays" old "$(cat "$c/Shared/common.cfg")"
wait
wineserver -w
"$wine" wineboot -r </dev/null >/dev/null 2>&1
wineserver -w
check_eq "the restart put the new file in place" new "$(cat "$c/Shared/common.cfg")"
check_eq "and took the copy away" "" "$(ls "$c/Program Files/Acme" | grep -i qmxprocren)"
uninstall_as_registered "second removal"
chmod u+w "$log" && rm -f "$log"
"$snapshot" "$WINEPREFIX" >"$work/after2.txt"
check_eq "after the second uninstall the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after2.txt")"
# Each run moves the running uninstaller into the temporary folder; the next run
# deletes what the earlier ones left there.
check_eq "only the last run's uninstaller is left in the temporary folder" 1 \
  "$(find "$c/users" -ipath '*/temp/*' -iname 'QMXUn*.tmp' | wc -l)"
finish
