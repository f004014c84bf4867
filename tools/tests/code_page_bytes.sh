#!/usr/bin/env bash
# Text between the console (UTF-8) and a table's code page (850): every one of
# the 256 byte values a character field or a text memo holds is shown as the
# character code page 850 gives it (iconv is the judge), and comes back as the
# same byte through export-csv and import-csv. What the code page cannot hold
# is refused (exit 3) naming the field and the character, and nothing is written.
# Usage: code_page_bytes.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

# field_bytes TABLE RECNO: the 64 bytes of the first field of a record, in hex.
field_bytes() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
hl, rl = struct.unpack('<HH', d[8:12])
at = hl + (int(sys.argv[2]) - 1) * rl + 1
print(d[at:at + 64].hex())
PY
}
# Every file of the folder with its checksum (not the tool's captured output).
sums() {
  (cd "$1" && find . -maxdepth 1 -type f ! -name '.*' -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# Four records whose 64-character fields hold the bytes 0-63, 64-127, 128-191
# and 192-255, and text memos made of the bytes 32-255 (no control bytes: the
# engine treats a memo as text only then).
t="$work/all.dbf"
expect "create" 0 create "$t" "txt, C, 64, 0" "note, M, 10, 0"
for r in 1 2 3 4; do
  python3 -c "import sys; sys.stdout.buffer.write(bytes(range(32, 256)) + b' $r')" >"$work/memo$r.bin"
  expect "append $r" 0 append "$t" --set txt=x
  expect "memo-set $r" 0 memo-set "$t" "$r" NOTE "$work/memo$r.bin"
done
python3 - "$t" <<'PY'
import struct, sys
with open(sys.argv[1], 'r+b') as f:
    h = f.read(32)
    hl, rl = struct.unpack('<HH', h[8:12])
    for r in range(4):
        f.seek(hl + r * rl + 1)
        f.write(bytes(range(r * 64, r * 64 + 64)))
PY

# dump: each byte as code page 850's character (Python's codec is the judge
# here; the output holds NUL, CR and LF inside quoted fields, so Python reads it).
# dump_matches FILE: "same", or the first record whose text differs.
dump_matches() {
  python3 - "$1" <<'PY'
import csv, io, sys
rows = list(csv.reader(io.StringIO(open(sys.argv[1], 'rb').read().decode('utf-8'), newline='')))
for r in range(4):
    want = bytes(range(r * 64, r * 64 + 64)).rstrip(b' ').decode('cp850')
    if rows[r + 1][0] != want:
        print('record', r + 1, 'shows', ascii(rows[r + 1][0]), 'not', ascii(want))
        sys.exit()
print('same')
PY
}
expect "dump" 0 dump "$t"
check_eq "dump shows every byte as code page 850 has it" "same" "$(dump_matches "$work/.out")"
check_eq "dump shows no '?' but the one stored" "1" "$(tr -cd '?' <"$work/.out" | wc -c)"
expect "dump --memo-text" 0 dump "$t" --memo-text --filter 'RECNO() = 4'
check_contains "a text memo shows as code page 850 has it" "$(iconv -f CP850 -t UTF-8 <"$work/memo4.bin" | sed 's/"/""/g')" \
  "$out"

# export-csv, then import-csv into a new table: the same bytes.
expect "export-csv" 0 export-csv "$t" "$work/all.csv" --memo-text
expect "create the copy" 0 create "$work/back.dbf" "txt, C, 64, 0" "note, M, 10, 0"
expect "import-csv" 0 import-csv "$work/back.dbf" "$work/all.csv"
check_eq "import-csv takes every line" "import-csv: 4 records appended" "$out"
for r in 1 2 3 4; do
  check_eq "record $r: every byte of the field survives export and import" "$(field_bytes "$t" "$r")" \
    "$(field_bytes "$work/back.dbf" "$r")"
  expect "memo-get $r" 0 memo-get "$work/back.dbf" "$r" NOTE "$work/back$r.bin"
  check_eq "record $r: every byte of the memo survives export and import" "same" \
    "$(cmp -s "$work/memo$r.bin" "$work/back$r.bin" && echo same)"
done

# Characters of code page 850 that Windows-1252 lacks are typed as they are.
cases=(
  "╬|ce" "░▒▓█|b0b1b2db" "ı‗|d5f2" "Façade ═ ¤|46618761646520cd20cf"
)
n=4
for c in "${cases[@]}"; do
  IFS='|' read -r text hex <<<"$c"
  n=$((n + 1))
  expect "append $text" 0 append "$t" --set "txt=$text"
  check_eq "append $text stores code page 850's bytes" "$hex" "$(field_bytes "$t" "$n" | sed 's/\(20\)*$//')"
  expect "find $text by --filter" 0 dump "$t" --filter "TXT = \"$text\""
  check_eq "the filter finds $text" "TXT,NOTE|$text,0" "$(echo "$out" | paste -sd'|')"
  expect "search $text" 0 search "$t" "$text"
  check_contains "search finds $text" "$n,TXT,$text" "$out"
done

# Characters the code page has no byte for: refused, the field named, no file touched.
before="$(sums "$work")"
refused=(
  "append|Ω|field TXT: the character \"Ω\" (U+03A9) cannot be stored: the table's code page has no such character"
  "append|5 €|field TXT: the character \"€\" (U+20AC) cannot be stored"
  "append|☃|field TXT: the character \"☃\" (U+2603) cannot be stored"
  "import|Ω|bad.csv, line 2, field TXT: the character \"Ω\" (U+03A9) cannot be stored"
)
for c in "${refused[@]}"; do
  IFS='|' read -r how text message <<<"$c"
  if [ "$how" = append ]; then
    expect "$how $text" 3 append "$t" --set "txt=$text"
  else
    printf 'TXT\r\n%s\r\n' "$text" >"$work/bad.csv"
    before="$(sums "$work")"
    expect "$how $text" 3 import-csv "$t" "$work/bad.csv"
  fi
  check_contains "$how $text: the message names the field and the character" "$message" "$err"
  check_eq "$how $text: no file changed" "$before" "$(sums "$work")"
done

finish
