#!/usr/bin/env bash
# The engine writes a table with picture-sized binary memos and text memos,
# rewritten so that blocks are reused and freed; python3-dbfread and Perl XBase
# must read back every memo byte for byte. Then the engine reads the memos of
# the same table back itself.
# Usage: memos_interop.sh MEMO_INTEROP_TOOL WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../../tests/interop/lib.sh
. "$here/../../../tests/interop/lib.sh"
start_interop "$1" "$2" expected dbfread xbase engine
table="$work/memos.dbf"

run_ok "engine writes the table" "$tool" write "$table" "$work/expected"
check_eq "memo file beside the table" "yes" "$([ -f "$work/memos.dbt" ] && echo yes || echo no)"

# compare_dir LABEL DIR [PATTERN]: the same files as expected (those matching
# PATTERN, default all), each byte-identical.
# The pattern is a glob on purpose.
# shellcheck disable=SC2012,SC2086
compare_dir() {
  local label="$1" dir="$2" pattern="${3:-*}" f name
  check_eq "$label: memo files" "$(cd "$work/expected" && ls $pattern.bin | sort | tr '\n' ' ')" \
    "$(cd "$dir" && ls $pattern.bin | sort | tr '\n' ' ')"
  for f in "$work"/expected/$pattern.bin; do
    name="$(basename "$f")"
    if cmp -s "$f" "$dir/$name"; then
      pass "$label: $name ($(stat -c %s "$f") bytes)"
    else
      fail "$label: $name differs"
    fi
  done
}

if /usr/bin/python3 "$here/read_memos_dbfread.py" "$table" "$work/dbfread" 2>"$work/dbfread.err"; then
  pass "dbfread reads the table"
else
  fail "dbfread reads the table: $(cat "$work/dbfread.err")"
fi
# dbfread takes the stored length (the memo's length + 8, as dBase IV writes it)
# as the length of the bytes after the block header, so it hands out up to 8
# bytes that follow the memo, and it cuts binary memos short: it is a judge of
# text memos only, whose bytes must come first and be followed by at most 8 more.
for f in "$work"/dbfread/*_NOTE.bin; do
  name="$(basename "$f")"
  expect_file="$work/expected/$name"
  extra=$(($(stat -c %s "$f") - $(stat -c %s "$expect_file")))
  if [ "$extra" -ge 0 ] && [ "$extra" -le 8 ] && cmp -s -n "$(stat -c %s "$expect_file")" "$expect_file" "$f"; then
    mv "$f" "$f.raw" && head -c "$(stat -c %s "$expect_file")" "$f.raw" >"$f" && rm "$f.raw"
  fi
done
compare_dir "dbfread" "$work/dbfread" "*_NOTE"

if /usr/bin/perl "$here/read_memos_xbase.pl" "$table" "$work/xbase" 2>"$work/xbase.err"; then
  pass "XBase reads the table"
else
  fail "XBase reads the table: $(cat "$work/xbase.err")"
fi
compare_dir "XBase" "$work/xbase"

# LibreOffice's dBase import, when it is installed (it is too large to install
# for every test run): the text memos through a conversion to CSV. Its CSV has
# LF line breaks inside a field where the memo has CR LF; it is written in UTF-8
# (filter option 76), and the binary PIC column is of no interest here.
if command -v soffice >/dev/null 2>&1; then
  mkdir -p "$work/libreoffice"
  if timeout 300 soffice "-env:UserInstallation=file://$work/lo-profile" --headless --infilter=dBase:ANSI \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$work/libreoffice" "$table" >"$work/libreoffice.log" 2>&1 &&
    /usr/bin/python3 - "$work/libreoffice/memos.csv" "$work/libreoffice" <<'PY'; then
import csv, sys
with open(sys.argv[1], encoding="utf-8", errors="surrogateescape", newline="") as f:
    rows = list(csv.reader(f))
note = [h.split(",")[0].upper() for h in rows[0]].index("NOTE")  # headers read "NOTE,M"
for n, row in enumerate(rows[1:], 1):
    if row[note]:
        with open("%s/%d_NOTE.bin" % (sys.argv[2], n), "wb") as out:
            out.write(row[note].replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252"))
PY
    pass "LibreOffice reads the table"
  else
    fail "LibreOffice reads the table: $(tail -n 3 "$work/libreoffice.log")"
  fi
  compare_dir "LibreOffice" "$work/libreoffice" "*_NOTE"
else
  echo "skip  LibreOffice is not installed (libreoffice-calc, libreoffice-base-drivers)"
fi

run_ok "engine reads the table" "$tool" dump "$table" "$work/engine"
compare_dir "engine" "$work/engine"

finish
