#!/usr/bin/env bash
# Perl XBase writes a table with cp850 text and a deleted record; the engine
# (shelvix-dbf info and dump) must show exactly its layout, values and marks.
# Usage: others_write_engine_reads.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_interop "$@"
table="$work/xbase.dbf"
export LC_ALL=C.UTF-8

run_ok "XBase writes the table" /usr/bin/perl "$here/write_xbase.pl" "$table"

"$tool" info "$table" >"$work/info.txt" 2>&1
check_eq "info exit code" 0 "$?"
field() { sed -n "s/^$1: *//p" "$work/info.txt"; }
check_eq "version byte" "0x03 (dBase III/IV)" "$(field Version)"
check_eq "record count" 5 "$(field Records)"
check_eq "header length" 193 "$(field 'Header length')"
check_eq "record length" 43 "$(field 'Record length')"
check_eq "fields" "$(printf '%s\n' \
  '   1  NAME        C   20   0' \
  '   2  QTY         N    8   2' \
  '   3  BORN        D    8   0' \
  '   4  OK          L    1   0' \
  '   5  CODE        N    5   0')" "$(grep -E '^ +[0-9]+  ' "$work/info.txt")"

# The dump (CSV, read back into canonical lines) shows the stored text: numbers
# without their blanks, an undefined logical value as XBase writes it ('?').
cat >"$work/expected.txt" <<'LINES'
1 |Café Ärger|12.50|20240131|T|42
2*|Ñandú señor|-3.25|19991231|F|7
3 |Größe Öl Übel|1234.56|20000229|T|0
4 ||||?|
5 |àâçèéêëîïôùûü|0.01|20101010|F|99999
LINES
dump_lines "$tool" "$table" >"$work/dump.txt" 2>"$work/dump.err"
check_eq "dump exit code" 0 "$?"
check_eq "dump stderr" "" "$(cat "$work/dump.err")"
check_lines "dump" "$work/expected.txt" "$work/dump.txt"

finish
