#!/usr/bin/env bash
# The engine writes a table (through shelvix-dbf); python3-dbfread and Perl XBase
# must read back exactly the values written, deletion marks included, with the
# text decoded from code page 850.
# Usage: engine_writes_others_read.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_interop "$@"
table="$work/engine.dbf"
export LC_ALL=C.UTF-8 PYTHONIOENCODING=utf-8

run_ok "create" "$tool" create "$table" "NAME, C, 20, 0" "QTY, N, 8, 2" "BORN, D, 8, 0" "OK, L, 1, 0" "CODE, N, 5, 0"
run_ok "append 1" "$tool" append "$table" --set "NAME=Café Ärger" --set QTY=12.5 --set BORN=20240131 --set OK=T --set CODE=42
run_ok "append 2" "$tool" append "$table" --set "NAME=Ñandú señor" --set QTY=-3.25 --set BORN=19991231 --set OK=F --set CODE=7
run_ok "append 3" "$tool" append "$table" --set "NAME=Größe Öl Übel" --set QTY=1234.56 --set BORN=2000-02-29 --set OK=T --set CODE=0
run_ok "append 4" "$tool" append "$table" --set "NAME=plain ascii" --set QTY=0 --set BORN= --set OK=F --set CODE=-12
run_ok "append 5" "$tool" append "$table" --set "NAME=àâçèéêëîïôùûü" --set QTY=0.01 --set BORN=20101010 --set OK=T --set CODE=99999
run_ok "delete 2" "$tool" delete "$table" 2
run_ok "delete 4" "$tool" delete "$table" 4
run_ok "recall 4" "$tool" recall "$table" 4

# Record number and deletion mark, then the canonical values.
cat >"$work/expected.txt" <<'LINES'
1 |Café Ärger|12.50|20240131|T|42
2*|Ñandú señor|-3.25|19991231|F|7
3 |Größe Öl Übel|1234.56|20000229|T|0
4 |plain ascii|0.00||F|-12
5 |àâçèéêëîïôùûü|0.01|20101010|T|99999
LINES

# The text really is code page 850 in the file: "Café" is 43 61 66 82.
check_eq "NAME of record 1 stored in cp850" "43616682" \
  "$(/usr/bin/python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); h=d[8]|d[9]<<8; print(d[h+1:h+5].hex())' "$table")"

# python3-dbfread: live records first, then the deleted ones, without numbers.
{ grep -v '^[0-9]*\*' "$work/expected.txt"; grep '^[0-9]*\*' "$work/expected.txt"; } |
  sed 's/^[0-9]*//' >"$work/expected_dbfread.txt"
if /usr/bin/python3 "$here/read_dbfread.py" "$table" cp850 >"$work/dbfread.txt" 2>"$work/dbfread.err"; then
  pass "dbfread opens the table"
else
  fail "dbfread opens the table: $(cat "$work/dbfread.err")"
fi
check_lines "dbfread" "$work/expected_dbfread.txt" "$work/dbfread.txt"

if /usr/bin/perl "$here/read_xbase.pl" "$table" >"$work/xbase.txt" 2>"$work/xbase.err"; then
  pass "XBase opens the table"
else
  fail "XBase opens the table: $(cat "$work/xbase.err")"
fi
check_lines "XBase" "$work/expected.txt" "$work/xbase.txt"

# And the engine's own reading agrees: dump --deleted shows every record in file
# order with its mark, numbers as their stored text without the blanks.
dump_lines "$tool" "$table" >"$work/dump.txt"
check_lines "shelvix-dbf dump" "$work/expected.txt" "$work/dump.txt"
check_eq "shelvix-dbf dump: header row" "NAME,QTY,BORN,OK,CODE" "$("$tool" dump "$table" | head -n 1 | tr -d '\r')"
# Without --deleted the deleted record (2) is left out.
check_eq "shelvix-dbf dump without --deleted" "Café Ärger|Größe Öl Übel|plain ascii|àâçèéêëîïôùûü" \
  "$("$tool" dump "$table" | tail -n +2 | cut -d, -f1 | tr '\n' '|' | tr -d '\r' | sed 's/|$//')"

finish
