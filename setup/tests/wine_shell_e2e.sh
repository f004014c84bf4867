#!/usr/bin/env bash
# Registry statements, a file-type association, links and a run program installed
# and removed under Wine through setup_runner: values with conditions, a DWORD,
# "%" data (an expandable string), a value the machine had before (overwritten,
# then restored with its old data), desktop, Programs-menu and web links (each
# .lnk read back with lnkinfo when it is installed), and a run program that
# writes a marker file. The uninstaller, started as UninstallString says, must
# leave the prefix (scripts/prefix-snapshot.sh) as it was.
# The runner is a 64-bit program (not under WOW64): its default registry view is
# the 64-bit one, and the 32-bit view must stay untouched.
#   setup/tests/wine_shell_e2e.sh build/windows64/setup/setup_runner.exe WORK_DIR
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
mkdir -p "$c/pkg" "$c/runner"
cp "$runner" "$c/runner/setup_runner.exe"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:1' \
  'INITIALFOLDER:Acme' '</PROGRAMINFO>' '<MISCELLANEOUS>' \
  'FILETYPEASSOCIATE:.acme <WITH> <PROGRAMFOLDER>\tool.exe <ICON> <PROGRAMFOLDER>\tool.exe,0' '</MISCELLANEOUS>' \
  '<INSTALL>' 'tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' \
  '<LINKS>' '<PROGRAMFOLDER>\tool.exe <LOCATION> DESKTOPUSER <NAME> Acme Tool <ARGUMENTS> /open "a b" <WINDOWSTATE> MAX' \
  '<PROGRAMFOLDER>\tool.exe <LOCATION> PROGRAMSALL <NAME> Acme Tool <ICON> <PROGRAMFOLDER>\tool.exe,1' \
  '<UNINSTALLPROGRAM> <LOCATION> PROGRAMSALL <NAME> Remove Acme Tool <ICON> <UNINSTALLPROGRAM>' \
  'http://acme.example/ <LOCATION> PROGRAMSALL <NAME> Acme on the Web' '</LINKS>' \
  '<REGISTRY>' 'CREATEKEY:HKEY_LOCAL_MACHINE\Software\AcmeE2E\Tool' \
  'SETKEYVALUE:HKEY_LOCAL_MACHINE\Software\AcmeE2E\Tool <VALUE> Path <TO> <PROGRAMFOLDER>' \
  'SETKEYVALUE:HKEY_LOCAL_MACHINE\Software\AcmeE2E\Tool <VALUE> Runs <TO> &H2A <TYPE> DWORD' \
  'SETKEYVALUE:HKEY_LOCAL_MACHINE\Software\AcmeE2E\Tool <VALUE> Data <TO> %APPDATA%\Acme' \
  'SETKEYVALUE:HKEY_LOCAL_MACHINE\Software\AcmeE2E\Tool <VALUE> Once <TO> first <IF> <NOTEXIST>' \
  'SETKEYVALUE:HKEY_LOCAL_MACHINE\Software\AcmeE2E\Tool <VALUE> Once <TO> second <IF> <NOTEXIST>' \
  'SETKEYVALUE:HKEY_CURRENT_USER\Software\AcmeShared <VALUE> Editor <TO> acme <IF> note' \
  'SETKEYVALUE:HKEY_CURRENT_USER\Software\AcmeShared <VALUE> Count <TO> 9 <TYPE> DWORD <IF> <EXIST>' \
  '</REGISTRY>' '<UNINSTALLFILES>' '<PROGRAMFOLDER>\marker.txt' '</UNINSTALLFILES>' \
  '<RUNPROGRAMS>' 'C:\windows\system32\cmd.exe /c echo ran> "<PROGRAMFOLDER>\marker.txt"' '</RUNPROGRAMS>' \
  >"$c/pkg/QMXset.dat"
echo tool >"$c/pkg/tool.exe"
arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Tool 2.0'
"$wine" reg add 'HKCU\Software\AcmeShared' /v Editor /t REG_SZ /d notepad /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\AcmeShared' /v Count /t REG_DWORD /d 1 /f >/dev/null 2>&1
wineserver -w

"$snapshot" "$WINEPREFIX" >"$work/before.txt"

out="$("$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg\QMXset.dat' --switches '/BS /NOREMOVELOGFILE')"
check_eq "install: exit code" 0 "$?"
wineserver -w
folder="$c/Program Files/Acme"
check_eq "the run program wrote its marker" "ran" "$(tr -d '\r ' <"$folder/marker.txt")"

tool='HKLM\Software\AcmeE2E\Tool'
q64="$("$wine" reg query "$tool" /reg:64 2>&1 | tr -d '\r')"
check_contains "64-bit view: the folder" 'Path    REG_SZ    C:\Program Files\Acme' "$q64"
check_contains "64-bit view: the DWORD" 'Runs    REG_DWORD    0x2a' "$q64"
check_contains "64-bit view: % data expandable" 'Data    REG_EXPAND_SZ    %APPDATA%\Acme' "$q64"
check_contains "64-bit view: <NOTEXIST> wrote once" 'Once    REG_SZ    first' "$q64"
"$wine" reg query "$tool" /reg:32 >/dev/null 2>&1
check_eq "32-bit view: untouched" 1 "$?"
shared="$("$wine" reg query 'HKCU\Software\AcmeShared' 2>&1 | tr -d '\r')"
check_contains "a contained condition overwrote" 'Editor    REG_SZ    acme' "$shared"
check_contains "<EXIST> overwrote the DWORD" 'Count    REG_DWORD    0x9' "$shared"
check_contains "association: the type" 'REG_SZ    acmefile' "$("$wine" reg query 'HKCR\.acme' /ve 2>&1 | tr -d '\r')"
check_contains "association: the command" 'REG_SZ    C:\Program Files\Acme\tool.exe %1' \
  "$("$wine" reg query 'HKCR\acmefile\shell\open\command' /ve 2>&1 | tr -d '\r')"
check_contains "association: the icon" 'REG_SZ    C:\Program Files\Acme\tool.exe,0' \
  "$("$wine" reg query 'HKCR\acmefile\DefaultIcon' /ve 2>&1 | tr -d '\r')"

# The desktop may be a link to the host's own desktop folder.
desktop="$(find -L "$c/users" -ipath '*/desktop/Acme Tool.lnk' 2>/dev/null | head -1)"
group="$(find "$c" -ipath '*/start menu/programs/Acme Tool 2.0' -type d | head -1)"
check_eq "desktop link" 1 "$([ -f "$desktop" ] && echo 1 || echo 0)"
check_eq "program group links" 3 "$(ls "$group" 2>/dev/null | wc -l)"
check_contains "web link" 'URL=http://acme.example/' "$(tr -d '\r' <"$group/Acme on the Web.url" 2>/dev/null)"
# lnkinfo's fields with their blanks and tabs squeezed; the show command is read
# from byte 60 of the header (this lnkinfo prints 0 whatever the file holds).
lnk() { lnkinfo "$1" 2>&1 | tr -s ' \t' ' '; }
show() { od -An -tu4 -j60 -N4 "$1" | tr -d ' '; }
if command -v lnkinfo >/dev/null; then
  info="$(lnk "$desktop")"
  check_contains "lnkinfo desktop: target" 'Local path : C:\Program Files\Acme\tool.exe' "$info"
  check_contains "lnkinfo desktop: arguments" 'Command line arguments : /open "a b"' "$info"
  check_contains "lnkinfo desktop: working folder" 'Working directory : C:\Program Files\Acme' "$info"
  check_contains "lnkinfo desktop: icon" 'Icon location : C:\Program Files\Acme\tool.exe' "$info"
  check_eq "desktop link: maximised" 3 "$(show "$desktop")"
  info="$(lnk "$group/Acme Tool.lnk")"
  check_contains "lnkinfo group: icon" 'Icon location : C:\Program Files\Acme\tool.exe' "$info"
  check_contains "lnkinfo group: icon index" 'Icon index : 1' "$info"
  check_contains "lnkinfo group: description" 'Description : Acme Tool' "$info"
  check_eq "group link: normal window" 1 "$(show "$group/Acme Tool.lnk")"
  info="$(lnk "$group/Remove Acme Tool.lnk")"
  check_contains "lnkinfo uninstaller: target" 'Local path : C:\Program Files\Acme\Uninstall-AcmeTool.exe' "$info"
  check_contains "lnkinfo uninstaller: the uninstall file" 'Command line arguments : C:\Program Files\Acme\QMXun.dat' \
    "$info"
else
  echo "lnkinfo is not installed: the .lnk files are not read back"
fi

cmd="$("$wine" reg query "$arp" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
eval "\"$wine\" $cmd /AUTO"
check_eq "the uninstaller's exit code" 0 "$?"
wineserver -w
# The kept log is the test's own (/NOREMOVELOGFILE).
chmod -R u+w "$c/pkg" && find "$c/pkg" -iname 'Install Log-*' -delete
"$snapshot" "$WINEPREFIX" >"$work/after.txt"
check_eq "after uninstall the prefix is as it was" "" "$(diff "$work/before.txt" "$work/after.txt")"
finish
