#!/usr/bin/env bash
# Memo fields from the command line: bytes in and out of a record's memo, text
# memos through append, and their lengths in a dump; Perl XBase reads them back.
# Usage: memo_files.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

head -c 150000 /dev/urandom >"$work/pic.jpg"
expect "init" 0 init "$work/cat"
book="$work/cat/book.dbf"
expect "append with a text memo" 0 append "$book" --set title=Dune --set isbn=1 --set "pic=Épopée"
expect "append without memo" 0 append "$book" --set title=Emma --set isbn=2
expect "memo-set" 0 memo-set "$book" 2 PIC "$work/pic.jpg"
check_eq "memo-set reports the bytes" "150000 bytes" "$out"
expect "memo-get" 0 memo-get "$book" 2 pic "$work/out.jpg"
check_eq "the picture comes back byte for byte" "same" "$(cmp -s "$work/pic.jpg" "$work/out.jpg" && echo same)"
expect "memo-get text" 0 memo-get "$book" 1 PIC "$work/text.txt"
check_eq "a text memo is stored in the OEM code page" "$(printf 'Épopée' | iconv -f UTF-8 -t CP850 | od -An -tx1)" \
  "$(od -An -tx1 <"$work/text.txt")"
expect "dump" 0 dump "$book"
check_eq "dump shows memo lengths" "Dune,6|Emma,150000" \
  "$(echo "$out" | tr -d '\r' | tail -n +2 | cut -d, -f1,9 | paste -sd'|')"
expect "dump --memo-text" 0 dump "$book" --memo-text --filter "ISBN = '1'"
check_eq "dump --memo-text shows the text in the console's encoding" "Dune,Épopée" \
  "$(echo "$out" | tr -d '\r' | tail -n +2 | cut -d, -f1,9)"
expect "memo-get of a character field" 3 memo-get "$book" 1 title "$work/x"
expect "memo-set of a missing file" 2 memo-set "$book" 1 pic "$work/none.jpg"
check_eq "Perl XBase reads the picture whole" "150000" \
  "$(/usr/bin/perl -MXBase -e '$t = XBase->new($ARGV[0]) or die; @r = $t->get_record(1, "PIC"); print length($r[1])' "$book")"

finish
