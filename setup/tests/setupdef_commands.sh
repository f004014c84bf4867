#!/usr/bin/env bash
# setupdef end to end: encode and decode give back the file byte for byte, check
# reads plain and encoded files alike (text and JSON), a machine description
# changes what it reads, and the exit codes of success, an ending message and bad
# command lines.
# Usage: setupdef_commands.sh SETUPDEF SAMPLE_QMXSET WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
tool="$1"
sample="$2"
work="$3"
rm -rf "$work" && mkdir -p "$work" || exit 1

code=0
out=""
run() {
  "$tool" "$@" >"$work/.out" 2>"$work/.err"
  code=$?
  out="$(cat "$work/.out")"
}

# --- encode / decode
run encode "$sample" "$work/enc.dat" --seed 11
check_eq "encode: exit code" 0 "$code"
check_eq "encoded file differs from the plain one" 1 "$(cmp -s "$sample" "$work/enc.dat"; echo $?)"
run encode "$sample" "$work/enc2.dat" --seed 11
check_eq "the same seed gives the same file" 0 "$(cmp -s "$work/enc.dat" "$work/enc2.dat"; echo $?)"
check_eq "no line of the sample shows in the encoded file" 0 "$(grep -c 'NAME:Shelvix' "$work/enc.dat")"
run decode "$work/enc.dat" "$work/dec.dat"
check_eq "decode: exit code" 0 "$code"
check_eq "decode gives back the file byte for byte" 0 "$(cmp -s "$sample" "$work/dec.dat"; echo $?)"
run decode "$sample" "$work/not-encoded.dat"
check_eq "decode of a plain file: exit code" 1 "$code"

# --- check, plain and encoded
run check "$sample"
check_eq "check: exit code" 0 "$code"
check_contains "check names the program" "Program: Shelvix 1.0" "$out"
check_contains "check says the setup goes on" "Setup would go on." "$out"
run check "$work/enc.dat"
check_contains "check decodes an encoded file" "Encoded file: yes" "$out"
run check "$work/enc.dat" --json
check_eq "check --json: exit code" 0 "$code"
check_eq "check --json is one JSON object" ok "$(/usr/bin/python3 -c '
import json, sys
json.load(open(sys.argv[1]))
print("ok")' "$work/.out" 2>&1)"

# A machine description: on Windows XP the links go to the XP folders.
printf '[machine]\npreset=xp\n' >"$work/xp.ini"
run check "$sample" --machine "$work/xp.ini"
check_contains "the machine description is used" 'C:\Documents and Settings\All Users\Desktop' "$out"
printf '[machine]\nno-such-key=1\n' >"$work/bad.ini"
run check "$sample" --machine "$work/bad.ini"
check_eq "a bad machine description: exit code" 2 "$code"

# A message that ends the setup.
printf '<PROGRAMINFO>\r\nNAME:X\r\n</PROGRAMINFO>\r\n' >"$work/no-install.dat"
run check "$work/no-install.dat"
check_eq "missing <INSTALL>: exit code" 1 "$code"
check_contains "missing <INSTALL>: the message" "missing the <PROGRAMINFO> and/or <INSTALL> sections" "$out"

# --- install, snapshot, uninstall on a simulated machine kept in a folder
root="$work/machine"
mkdir -p "$root/c/Setup/data/sub"
printf '<PROGRAMINFO>\r\nNAME:Acme\r\nVERSION:1.0\r\nINITIALFOLDER:Acme\r\n</PROGRAMINFO>\r\n<INSTALL>\r\ntool.exe <TO> <PROGRAMFOLDER>\\tool.exe\r\ndata\\*.* <RECURSIVE> <TO> <PROGRAMFOLDER>\\data\r\n</INSTALL>\r\n' \
  >"$root/c/Setup/QMXset.dat"
echo tool >"$root/c/Setup/tool.exe"
echo one >"$root/c/Setup/data/one.dat"
echo two >"$root/c/Setup/data/sub/two.dat"
run snapshot --root "$root"
check_eq "snapshot: exit code" 0 "$code"
before="$out"
run install 'C:\Setup\QMXset.dat' --root "$root" --fault 'locked:C:\Setup\tool.exe' --fault write:6
check_eq "install with a failing write: exit code" 4 "$code"
run snapshot --root "$root"
check_eq "a failed install leaves only its log" \
  'file C:\Setup\Install Log-Acme.txt' "$(diff <(echo "$before") <(echo "$out") | sed -n 's/^> \(.*\) size=.*/\1/p')"
run install 'C:\Setup\QMXset.dat' --root "$root"
check_eq "install: exit code" 0 "$code"
check_contains "install: the folder" 'installed: C:\Program Files (x86)\Acme' "$out"
run snapshot --root "$root"
check_contains "the snapshot shows the copied file" 'file C:\Program Files (x86)\Acme\data\sub\two.dat size=4' "$out"
check_contains "the snapshot shows the Add/Remove Programs entry" 'UNINSTALL\\Acme 1.0]' "$out"
run uninstall 'C:\Program Files (x86)\Acme\QMXun.dat' --root "$root" --answers no
check_eq "uninstall declined: exit code" 1 "$code"
run uninstall 'C:\Program Files (x86)\Acme\QMXun.dat' --root "$root"
check_eq "uninstall: exit code" 0 "$code"
run snapshot --root "$root"
# (the successful install removed the failed one's log, as it removes old logs)
check_eq "after uninstall the machine is as it was" "" "$(diff <(echo "$before") <(echo "$out"))"
run install 'C:\Setup\QMXset.dat' --root "$root" --fault nonsense
check_eq "an unknown fault: exit code" 2 "$code"

# --- bad command lines
run
check_eq "no command: exit code" 2 "$code"
run frobnicate
check_eq "unknown command: exit code" 2 "$code"
run check
check_eq "check without a file: exit code" 2 "$code"
run encode "$sample" "$work/x.dat" --seed many
check_eq "a seed that is no number: exit code" 2 "$code"
run check "$work/missing.dat"
check_eq "check of a missing file: exit code" 1 "$code"

finish
