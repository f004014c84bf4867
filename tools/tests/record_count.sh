#!/usr/bin/env bash
# A record count in the table's header that disagrees with the file's size
# (other programs and crashes leave such headers): every command counts the
# records from the file's size, so dump, reindex, check and find agree, and
# reindex leaves an index in step with the records.
# Usage: record_count.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

# set_count TABLE N: writes N as the header's record count (bytes 4-7).
set_count() {
  /usr/bin/python3 -c '
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(4)
    f.write(struct.pack("<I", int(sys.argv[2])))' "$1" "$2"
}

# Each case: the header's record count (the file holds 8 records).
for count in 100 0 7 9 8; do
  d="$work/c$count"
  book="$d/book.dbf"
  "$tool" init "$d" >/dev/null
  for i in 1 2 3 4 5 6 7 8; do "$tool" append "$book" --set "title=T$i" --set "isbn=$i" >/dev/null; done
  set_count "$book" "$count"
  label="header count $count"
  expect "$label: dump" 0 dump "$book"
  check_eq "$label: dump lists the 8 records" "T1|T2|T3|T4|T5|T6|T7|T8" "$(echo "$out" | tail -n +2 | cut -d, -f1 | paste -sd'|')"
  expect "$label: check before reindex" 0 check "$book"
  check_contains "$label: check counts 8 entries" "ISBN: 8 entries, in step" "$out"
  expect "$label: reindex" 0 reindex "$book"
  expect "$label: check after reindex" 0 check "$book"
  check_contains "$label: check after reindex counts 8 entries" "ISBN: 8 entries, in step" "$out"
  expect "$label: find the last record" 0 find "$book" isbn 8 --exact
  check_eq "$label: find's record" "8,T8" "$(echo "$out" | tail -n 1 | cut -d, -f1,2)"
  expect "$label: info" 0 info "$book"
  check_contains "$label: info counts 8 records" "Records:       8" "$out"
  if [ "$count" != 8 ]; then
    check_contains "$label: info shows the header's count" "Header count:  $count (the file's size gives 8)" "$out"
  fi
  expect "$label: append after it" 0 append "$book" --set title=T9 --set isbn=9
  expect "$label: check after the append" 0 check "$book"
  check_contains "$label: the append is record 9" "ISBN: 9 entries, in step" "$out"
done

finish
