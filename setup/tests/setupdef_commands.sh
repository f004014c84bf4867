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
