#!/usr/bin/env bash
# A production index that is missing or damaged does not lock the data out:
# the commands that read in record order work without it and say so on stderr;
# reindex rebuilds it from the tag definitions the table is declared with (the
# catalog's), and check's advice is one that works. The table file itself is
# never changed by any of them.
# Usage: index_states.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

# fresh STATE: the catalog's book table with two books in $d, its index as STATE.
d="$work/cat"
book="$d/book.dbf"
fresh() {
  rm -rf "$d" "$work"/out.* "$work"/copy.*
  "$tool" init "$d" >/dev/null
  "$tool" append "$book" --set title=Dune --set author=Herbert --set isbn=2 --set pic=sand >/dev/null
  "$tool" append "$book" --set title=Emma --set author=Austen --set isbn=1 >/dev/null
  spoil "$1"
}
# spoil STATE: the index as STATE.
spoil() {
  case "$1" in
    ok) ;;
    missing) rm "$d/book.mdx" ;;
    garbage) printf 'not an index at all' >"$d/book.mdx" ;;
    truncated) truncate -s 100 "$d/book.mdx" ;;
  esac
}

# Each case: command (T the table) | exit code | part of stdout | part of stderr
# ("-" for none: stderr must then be empty).
read_cases=(
  "dump T|0|Dune,Herbert,,,2|"
  "search T emma|0|2,TITLE,Emma|"
  "eval T TITLE --recno 2|0|Emma|"
  "export-csv T $work/out.csv|0||"
  "copy T $work/copy.dbf|0|copied 2 records|"
  "memo-get T 1 pic $work/out.bin|0|4 bytes|"
)
for state in ok missing garbage truncated; do
  for c in "${read_cases[@]}"; do
    IFS='|' read -r line want stdout_part _ <<<"$c"
    fresh "$state"
    before="$(md5sum "$book")"
    read -ra words <<<"$line"
    args=()
    for w in "${words[@]}"; do [ "$w" = T ] && args+=("$book") || args+=("$w"); done
    label="$state index: ${words[0]}"
    expect "$label" "$want" "${args[@]}"
    [ -n "$stdout_part" ] && check_contains "$label: output" "$stdout_part" "$out"
    if [ "$state" = ok ]; then
      check_eq "$label: no warning" "" "$err"
    else
      check_contains "$label: says the index cannot be used" "warning: the index cannot be used (" "$err"
      check_contains "$label: and what works" "the records are read in file order without it (reindex rebuilds it)" "$err"
    fi
    check_eq "$label: the table file as before" "$before" "$(md5sum "$book")"
  done
  [ -f "$work/out.csv" ] || true

  # check says what is wrong, reindex mends it, and then everything is in step.
  fresh "$state"
  expect "$state index: check" "$([ $state = ok ] && echo 0 || echo 3)" check "$book"
  [ $state != ok ] && check_contains "$state index: check's advice" "(reindex rebuilds the index from the records)" "$out"
  expect "$state index: reindex" 0 reindex "$book"
  check_contains "$state index: reindex names the file" "reindexed $d/book.mdx: 2 tags" "$out"
  expect "$state index: check after reindex" 0 check "$book"
  check_contains "$state index: both tags in step" "ISBN: 2 entries, in step
AUTHOR: 2 entries, in step" "$out"
  expect "$state index: find after reindex" 0 find "$book" isbn 1
  check_contains "$state index: find's record" "2,Emma" "$out"
done

# pack renumbers the records, so it is all or nothing: with an index it cannot
# keep in step it refuses, and when any of its files cannot be written it fails;
# either way exit 2 and not one byte of the table, memo or index changed. Once
# the index is rebuilt, pack packs and every tag is in step.
files_sum() { md5sum "$d"/book.* 2>/dev/null; ls "$d"; }
for state in ok missing garbage truncated; do
  fresh ok
  "$tool" delete "$book" 1 >/dev/null
  spoil "$state"
  before="$(files_sum)"
  if [ "$state" = ok ]; then
    mkdir "$d/book.dbf.\$new" # the new table cannot be created
    expect "$state index: pack that cannot write its new table" 2 pack "$book"
    check_eq "$state index: that failed pack changed nothing" "$before" "$(files_sum | grep -v '\$new')"
    rmdir "$d/book.dbf.\$new"
  else
    expect "$state index: pack refused" 2 pack "$book"
    check_contains "$state index: pack says why" "the index cannot be used (" "$err"
    check_contains "$state index: and what works" "nothing was changed (reindex rebuilds the index, then pack)" "$err"
    check_eq "$state index: the refused pack changed nothing" "$before" "$(files_sum)"
    expect "$state index: reindex before pack" 0 reindex "$book"
  fi
  expect "$state index: pack" 0 pack "$book"
  check_contains "$state index: pack's counts" "pack: 2 records before, 1 after" "$out"
  expect "$state index: check after pack" 0 check "$book"
  expect "$state index: find after pack" 0 find "$book" isbn 1
  check_contains "$state index: find's record is the packed one" "1,Emma" "$out"
  check_eq "$state index: no file left behind" "" "$(ls "$d" | grep '\$')"
done

# A table the catalog does not declare: its tag definitions went with the index,
# and nothing pretends otherwise.
"$tool" create "$work/plain.dbf" "name, C, 10, 0" >/dev/null
"$tool" append "$work/plain.dbf" --set name=x >/dev/null
/usr/bin/python3 -c '
import sys
p = sys.argv[1]
d = bytearray(open(p, "rb").read())
d[28] = 1
open(p, "wb").write(d)' "$work/plain.dbf"
printf 'garbage' >"$work/plain.mdx"
before="$(md5sum "$work"/plain.*)"
expect "plain table, damaged index: dump" 0 dump "$work/plain.dbf"
check_contains "plain: a warning without the advice" "the records are read in file order without it" "$err"
check_eq "plain: no advice to reindex" "no" "$([[ "$err" == *reindex* ]] && echo yes || echo no)"
expect "plain: check" 3 check "$work/plain.dbf"
check_contains "plain: check's advice" "the definitions of its tags cannot be read either, so reindex cannot rebuild it" "$out"
expect "plain: reindex" 2 reindex "$work/plain.dbf"
check_contains "plain: reindex says why" "reindex cannot rebuild it; nothing was changed" "$err"
check_eq "plain: nothing changed" "$before" "$(md5sum "$work"/plain.*)"

finish
