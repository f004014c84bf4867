#!/usr/bin/env bash
# File names as the user typed them: tables, companion files, folders and the
# files commands read and write are named in UTF-8 on disk, whatever the
# characters (é, Ω, ☃, blanks), through every command that creates, opens,
# rewrites or renames them, pack and reindex included; companions are found in
# any letter case. Each step checks the exit code, the message and every file
# of the folder afterwards.
# Usage: unicode_names.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

# The folder's files with a checksum each, one line per file, sorted.
sums() {
  (cd "$1" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | while IFS= read -r f; do
    printf '%s %s\n' "$(sha256sum <"$f" | cut -c1-16)" "$f"
  done)
}
# The names given, sorted as names_in sorts them, separated by "|".
sorted() {
  printf '%s\n' "$@" | LC_ALL=C sort | paste -sd'|'
}
# The folder's file names, separated by "|".
names_in() {
  (cd "$1" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | paste -sd'|')
}

# A catalog in a folder whose name is not ASCII: init and demo.
demo="$work/démo ☃"
expect "init in \"dir ☃\"" 0 init "$work/dir ☃"
check_eq "init makes the six tables under the folder's own name" \
  "book.dbf|book.dbt|book.mdx|company.dbf|dvd.dbf|dvd.dbt|dvd.mdx|fgenre.dbf|genre.dbf|rating.dbf" \
  "$(names_in "$work/dir ☃")"
expect "demo in \"démo ☃\"" 0 demo "$demo"
check_contains "demo reads the books back" "== dump $demo/book.dbf" "$out"

head -c 5000 /dev/urandom >"$work/pic ☃ é.bin"
i=0
for name in plain Café Ω "snow ☃" "my café ☃Ω"; do
  i=$((i + 1))
  d="$work/$i $name"
  mkdir -p "$d"
  t="$d/$name.dbf"

  # create: exactly the name given, memo file beside it.
  expect "$name: create" 0 create "$d/new $name.dbf" "title, C, 30, 0" "note, M, 10, 0"
  check_eq "$name: create names the files as typed" "$(sorted "new $name.dbf" "new $name.dbt")" "$(names_in "$d")"
  expect "$name: append with a memo" 0 append "$d/new $name.dbf" --set "title=café $i" --set "note=mémo $i"
  expect "$name: dump --memo-text" 0 dump "$d/new $name.dbf" --memo-text
  check_eq "$name: the record comes back" "TITLE,NOTE|café $i,mémo $i" "$(echo "$out" | paste -sd'|')"
  before="$(sums "$d")"
  expect "$name: create over it" 3 create "$d/new $name.dbf" "title, C, 30, 0"
  check_contains "$name: create refuses naming the table" "new $name.dbf already exists" "$err"
  check_eq "$name: create over it changes no file" "$before" "$(sums "$d")"

  # A table with memos and an index under the name: the demo's books.
  for ext in dbf dbt mdx; do cp "$demo/book.$ext" "$d/$name.$ext"; done
  expect "$name: memo-set" 0 memo-set "$t" 1 PIC "$work/pic ☃ é.bin"
  expect "$name: info" 0 info "$t"
  check_contains "$name: info names the index" "Index:         $d/$name.mdx" "$out"
  expect "$name: delete" 0 delete "$t" 2
  expect "$name: pack" 0 pack "$t"
  check_eq "$name: pack reports" "pack: 8 records before, 7 after" "$out"
  check_eq "$name: pack leaves the table's three files and no other" \
    "$(sorted "new $name.dbf" "new $name.dbt" "$name.dbf" "$name.dbt" "$name.mdx")" "$(names_in "$d")"
  expect "$name: check after pack" 0 check "$t"
  check_contains "$name: the index is in step after pack" "in step" "$out"
  expect "$name: memo-get after pack" 0 memo-get "$t" 1 PIC "$d/out $name.bin"
  check_eq "$name: the memo survives pack" "same" "$(cmp -s "$work/pic ☃ é.bin" "$d/out $name.bin" && echo same)"
  expect "$name: find" 0 find "$t" ISBN 978-3596
  check_contains "$name: find reads through the index" "Der Prozeß" "$out"
  expect "$name: reindex" 0 reindex "$t"
  check_eq "$name: reindex names the index" "reindexed $d/$name.mdx: 2 tags" "$out"
  expect "$name: check after reindex" 0 check "$t"

  # The files other commands write and read, under names like the table's.
  expect "$name: export-csv" 0 export-csv "$t" "$d/$name ☃.csv"
  check_eq "$name: the CSV file has the name given" "7" "$(($(wc -l <"$d/$name ☃.csv") - 1))"
  expect "$name: copy" 0 copy "$t" "$d/copy $name.dbf"
  check_eq "$name: copy reports" "copied 7 records to $d/copy $name.dbf" "$out"
  check_eq "$name: the copy is the table's records" "$(dump_of "$t")" "$(dump_of "$d/copy $name.dbf")"
  expect "$name: import-csv" 0 import-csv "$d/copy $name.dbf" "$d/$name ☃.csv"
  check_eq "$name: import-csv reads the CSV" "import-csv: 7 records appended" "$out"

  # Companions in another letter case, non-ASCII letters included; a path
  # argument that is one of them is refused however it is spelled.
  upper="${name^^}"
  mv "$d/$name.dbt" "$d/$upper.DBT"
  expect "$name: memo-get with the memo file as $upper.DBT" 0 memo-get "$t" 1 PIC "$d/again.bin"
  check_eq "$name: the memo is found in any case" "same" "$(cmp -s "$work/pic ☃ é.bin" "$d/again.bin" && echo same)"
  rm -f "$d/again.bin"
  before="$(sums "$d")"
  expect "$name: export-csv onto the memo file in other case" 3 export-csv "$t" "$d/${name,,}.dbt"
  check_contains "$name: the refusal names the memo file" "is the memo file of the table" "$err"
  check_eq "$name: the refused export changes no file" "$before" "$(sums "$d")"

  # pack with both companions in the other case: they are rewritten in place.
  mv "$d/$name.mdx" "$d/$upper.MDX"
  expect "$name: delete (companions as $upper.DBT, $upper.MDX)" 0 delete "$t" 3
  expect "$name: pack (companions as $upper.DBT, $upper.MDX)" 0 pack "$t"
  check_eq "$name: pack keeps the companions' names" \
    "$(sorted "$name.dbf" "$upper.DBT" "$upper.MDX" "new $name.dbf" "new $name.dbt" "copy $name.dbf" "copy $name.dbt" \
      "$name ☃.csv" "out $name.bin")" "$(names_in "$d")"
  expect "$name: check after pack (companions as $upper.DBT, $upper.MDX)" 0 check "$t"
  expect "$name: memo-get after that pack" 0 memo-get "$t" 1 PIC "$d/again.bin"
  check_eq "$name: the memo survives that pack" "same" "$(cmp -s "$work/pic ☃ é.bin" "$d/again.bin" && echo same)"
done

finish
