#!/usr/bin/env bash
# The index commands from the command line: info's tags, find in a tag,
# reindex (with its progress bar on a terminal), check against a damaged index
# file, and copy into a new table.
# Usage: index_commands.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

d="$work/cat"
book="$d/book.dbf"
expect "init" 0 init "$d"
# Record numbers: 1 Dune, 2 Emma, 3 Emil (deleted below), 4 Ulysses.
expect "book 1" 0 append "$book" --set title=Dune --set author=Herbert --set isbn=300 --set "pic=sand"
expect "book 2" 0 append "$book" --set title=Emma --set author=Austen --set isbn=100
expect "book 3" 0 append "$book" --set title=Emil --set author=Rousseau --set isbn=101
expect "book 4" 0 append "$book" --set title=Ulysses --set author=Joyce --set isbn=200
expect "delete 3" 0 delete "$book" 3
titles() { echo "$out" | tail -n +2 | cut -d, -f"${1:-1}" | paste -sd'|'; }

# --- info: the tags of the production index, as text and as JSON.
expect "info" 0 info "$book"
check_contains "info names the index file" "Index:         $d/book.mdx" "$out"
check_contains "info lists ISBN" "   1  ISBN        C   15  ascending
      key: isbn" "$out"
check_contains "info lists AUTHOR" "   2  AUTHOR      C   30  descending, unique
      key: author" "$out"
expect "info --json" 0 info "$book" --json
check_eq "info --json tags" "ISBN isbn - False False C 15|AUTHOR author - True True C 30" \
  "$(echo "$out" | /usr/bin/python3 -c '
import json, sys
for t in json.load(sys.stdin)["tags"]:
    print(t["name"], t["key"], t["for"] or "-", t["unique"], t["descending"], t["keyType"], t["keyLength"])' |
    paste -sd'|')"
expect "info of a table without index" 0 create "$work/plain.dbf" "name, C, 10, 0"
expect "info plain" 0 info "$work/plain.dbf" --json
check_eq "no index: null and no tags" "None []" \
  "$(echo "$out" | /usr/bin/python3 -c 'import json, sys; t = json.load(sys.stdin); print(t["index"], t["tags"])')"

# --- dump --order: the tag must exist.
expect "dump by a missing tag" 3 dump "$book" --order NOPE
check_contains "the refusal names the tags there are" "has no tag \"NOPE\" (its tags: ISBN, AUTHOR)" "$err"
expect "dump by author" 0 dump "$book" --order author
check_eq "descending author order, deleted hidden" "Ulysses|Dune|Emma" "$(titles)"

# --- find: a key prefix, or the whole key with --exact.
find_cases=(
  # args | exit code | title found
  "isbn 10|0|Emma"
  "isbn 20|0|Ulysses"
  "ISBN 100 --exact|0|Emma"
  "isbn 10 --exact|3|"
  "isbn 101|3|"
  "isbn 101 --deleted|0|Emil"
  "author Jo|0|Ulysses"
  "isbn 999|3|"
)
for c in "${find_cases[@]}"; do
  IFS='|' read -r args want_code want_title <<<"$c"
  # shellcheck disable=SC2086
  expect "find $args" "$want_code" find "$book" $args
  [ "$want_code" = 0 ] && check_eq "find $args: the record" "$want_title" "$(titles 2)"
done
expect "find shows the record number first" 0 find "$book" isbn 300
check_eq "find's row" "recno,TITLE|1,Dune" "$(echo "$out" | cut -d, -f1-2 | paste -sd'|')"
expect "find: no such key" 3 find "$book" isbn 999
check_contains "find says what it did not find" "no key \"999\" in tag isbn" "$err"
expect "find in a missing tag" 3 find "$book" nope x
expect "find without an index" 3 find "$work/plain.dbf" name x
check_contains "without an index" "(it has no index)" "$err"
expect "find: usage" 1 find "$book" isbn

# --- check and reindex.
expect "check" 0 check "$book"
check_eq "check reports each tag in step" "ISBN: 4 entries, in step|AUTHOR: 4 entries, in step|in step" \
  "$(echo "$out" | tail -n +2 | paste -sd'|')"
cp "$d/book.mdx" "$work/good.mdx"
# Damage: the ISBN entry of record 2 ("100") gets the key "900".
/usr/bin/python3 - "$d/book.mdx" <<'EOF'
import sys
p = sys.argv[1]
data = open(p, "rb").read()
old = b"\x02\x00\x00\x00" + b"100" + b" " * 12
assert data.count(old) == 1, data.count(old)
open(p, "wb").write(data.replace(old, b"\x02\x00\x00\x00" + b"900" + b" " * 12))
EOF
expect "check a damaged index" 3 check "$book"
check_contains "the damaged entry is named" "ISBN: 4 entries, 2 problems
  record 2: the entry's key is \"900\", the record's \"100\"
  entries out of order: \"900\" (record 2) comes before \"101\" (record 3)" "$out"
check_contains "the other tag is fine" "AUTHOR: 4 entries, in step" "$out"
check_contains "the verdict" "OUT OF STEP: 2 problems" "$out"
expect "find through the damaged tag" 2 find "$book" isbn 100 --exact
check_contains "the engine notices the index out of step" "[SyncIndex-1]" "$err"
expect "reindex without a terminal" 0 reindex "$book"
check_eq "reindex reports the tags" "reindexed $d/book.mdx: 2 tags" "$out"
check_eq "no progress bar without a terminal" "" "$err"
expect "check after reindex" 0 check "$book"
expect "find after reindex" 0 find "$book" isbn 100 --exact
expect "reindex keeps the records" 0 dump "$book" --deleted
check_eq "records after reindex" ",Dune|,Emma|*,Emil|,Ulysses" "$(echo "$out" | tail -n +2 | cut -d, -f1,2 | paste -sd'|')"
if command -v script >/dev/null; then
  tty_err="$(script -qec "$tool reindex $book 2>&1 >/dev/null" /dev/null | tr -d '\r')"
  check_contains "a terminal gets a progress bar" "Indexing $d/book.mdx... [##################################################] 100%" \
    "$tty_err"
fi
cp "$work/good.mdx" "$d/book.mdx"
printf 'not an index' >"$d/book.mdx"
expect "check an unreadable index" 3 check "$book"
check_contains "the file's error" "cannot be read: Error # 222" "$out"
expect "info of a table whose index is unreadable" 0 info "$book"
check_contains "info says so" "Index:         cannot be opened: Error # 222" "$out"
rm "$d/book.mdx"
expect "check a missing index" 3 check "$book"
check_contains "a missing file" "cannot be read: Error # 2 " "$out"
expect "check a table without index" 0 check "$work/plain.dbf"
check_contains "nothing to check" "no index to check" "$out"
expect "reindex a table without index" 3 reindex "$work/plain.dbf"
# Rebuild book.mdx for the copies: opening with the catalog's tags does that.
expect "init rebuilds the index" 0 init "$d"
expect "check the rebuilt index" 0 check "$book"

# --- copy: a new table with the same fields, memos and deletion flags.
expect "copy" 0 copy "$book" "$work/c1"
check_eq "copy reports" "copied 3 records to $work/c1.dbf" "$out"
expect "dump of the copy" 0 dump "$work/c1.dbf" --deleted
check_eq "deleted records stay behind" ",Dune|,Emma|,Ulysses" "$(echo "$out" | tail -n +2 | cut -d, -f1,2 | paste -sd'|')"
check_eq "the copy's fields" "$("$tool" info "$book" --json | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["fields"])')" \
  "$("$tool" info "$work/c1.dbf" --json | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["fields"])')"
expect "memo of the copy" 0 memo-get "$work/c1.dbf" 1 pic "$work/pic.txt"
check_eq "the memo came along" "sand" "$(cat "$work/pic.txt")"
expect "copy with deleted records" 0 copy "$book" "$work/c2" --deleted --order isbn
expect "dump c2" 0 dump "$work/c2.dbf" --deleted
check_eq "isbn order, the deleted one still marked" ",Emma|*,Emil|,Ulysses|,Dune" \
  "$(echo "$out" | tail -n +2 | cut -d, -f1,2 | paste -sd'|')"
expect "copy through a filter" 0 copy "$book" "$work/c3" --filter "author > 'H'"
expect "dump c3" 0 dump "$work/c3.dbf"
check_eq "only what passes the filter" "Dune|Ulysses" "$(titles)"
expect "copy onto an existing table" 3 copy "$book" "$work/c3"
check_contains "refused without --replace" "exists (--replace overwrites it)" "$err"
expect "c3 unchanged" 0 dump "$work/c3.dbf"
check_eq "c3 still holds the filtered copy" "Dune|Ulysses" "$(titles)"
expect "copy --replace" 0 copy "$book" "$work/c3" --replace
check_eq "replaced" "copied 3 records to $work/c3.dbf" "$out"
expect "copy onto itself" 2 copy "$book" "$book" --replace
check_contains "error 214" "File: $book is already in use. [CopyTo]" "$err"
expect "copy into a missing folder" 2 copy "$book" "$work/none/c.dbf"
check_contains "the engine's error" "[CreateDbf]" "$err"
expect "copy by a missing tag" 3 copy "$book" "$work/c4" --order nope
check_eq "nothing made for a refused copy" "no" "$([ -e "$work/c4.dbf" ] && echo yes || echo no)"
expect "the source is untouched" 0 check "$book"

finish
