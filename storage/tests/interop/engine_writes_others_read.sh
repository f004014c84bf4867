#!/usr/bin/env bash
# The engine writes a table (through shelvix-dbf); python3-dbfread and Perl XBase
# must read back exactly the values written, deletion marks included, with the
# text decoded from code page 850.
# Usage: engine_writes_others_read.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
tool="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work" || exit 1
table="$work/engine.dbf"
export LC_ALL=C.UTF-8 PYTHONIOENCODING=utf-8

run_ok "create" "$tool" create "$table" NAME,C,20 QTY,N,8,2 BORN,D OK,L CODE,N,5
run_ok "append 1" "$tool" append "$table" "NAME=Café Ärger" QTY=12.5 BORN=20240131 OK=T CODE=42
run_ok "append 2" "$tool" append "$table" "NAME=Ñandú señor" QTY=-3.25 BORN=19991231 OK=F CODE=7
run_ok "append 3" "$tool" append "$table" "NAME=Größe Öl Übel" QTY=1234.56 BORN=2000-02-29 OK=T CODE=0
run_ok "append 4" "$tool" append "$table" "NAME=plain ascii" QTY=0 BORN= OK=F CODE=-12
run_ok "append 5" "$tool" append "$table" "NAME=àâçèéêëîïôùûü" QTY=0.01 BORN=20101010 OK=T CODE=99999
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

# And the engine's own reading agrees (numbers are right-justified in the file).
"$tool" dump "$table" | sed 's/| *\([^|]\)/|\1/g' >"$work/dump.txt"
check_lines "shelvix-dbf dump" "$work/expected.txt" "$work/dump.txt"

finish
