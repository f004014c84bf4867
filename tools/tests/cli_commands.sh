#!/usr/bin/env bash
# shelvix-dbf end to end, one command after the other: init, create with its
# corrections, info, append and the dump's CSV, delete/recall/pack, search,
# export-csv, and the exit codes of bad command lines.
# Usage: cli_commands.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

# Fields of a table as "NAME TYPE LENGTH DECIMALS" lines, and its record count,
# read from info --json.
fields_of() {
  "$tool" info "$1" --json | /usr/bin/python3 -c '
import json, sys
t = json.load(sys.stdin)
for f in t["fields"]:
    print(f["name"], f["type"], f["length"], f["decimals"])'
}
records_of() {
  "$tool" info "$1" --json | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["records"])'
}

# --- init: the catalog's six tables in an empty folder, exactly their fields.
expect "init" 0 init "$work/cat"
check_eq "init reports each table created" "$(printf 'created %s\n' "$work/cat/company.dbf" "$work/cat/book.dbf" \
  "$work/cat/genre.dbf" "$work/cat/fgenre.dbf" "$work/cat/dvd.dbf" "$work/cat/rating.dbf")" "$out"
check_eq "init prints no warning" "" "$err"
declare -A want_fields=(
  [company]="NAME C 50 0"
  [book]="TITLE C 30 0|AUTHOR C 30 0|AUTHOR_2 C 30 0|AUTHOR_3 C 30 0|ISBN C 15 0|PAGES C 4 0|MOVIE C 30 0|WEBPAGE C 50 0|PIC M 10 0|PUBLISHER C 30 0|FIRST_ED C 10 0|PRICE C 6 0|GENRE C 30 0"
  [genre]="GENRE C 30 0"
  [fgenre]="GENRE C 30 0"
  [dvd]="TITLE C 30 0|PRODUCER C 30 0|LEADMAN C 30 0|LEADWOMAN C 30 0|FORMAT C 20 0|RATING C 20 0|GENRE C 30 0|ISBN C 15 0|TIME C 4 0|BOOK C 4 0|WEBPAGE C 50 0|YEAR C 10 0|PRICE C 6 0|PIC M 10 0"
  [rating]="RATE C 40 0"
)
for name in company book genre fgenre dvd rating; do
  check_eq "init: $name.dbf fields" "$(tr '|' '\n' <<<"${want_fields[$name]}")" "$(fields_of "$work/cat/$name.dbf")"
  check_eq "init: $name.dbf has no records" 0 "$(records_of "$work/cat/$name.dbf")"
done
check_eq "init: nothing else in the folder" "book.dbf company.dbf dvd.dbf fgenre.dbf genre.dbf rating.dbf" \
  "$(find "$work/cat" -name '*.dbf' -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//')"
"$tool" append "$work/cat/rating.dbf" --set "rate=FSK 12"
expect "init again" 0 init "$work/cat"
check_contains "init again opens the tables" "opened  $work/cat/rating.dbf" "$out"
check_eq "init again keeps the records" 1 "$(records_of "$work/cat/rating.dbf")"

# --- create: a definition is made exactly as written, or refused with its
# reason and nothing made (the component would correct it with a warning, or
# fail to create the file).
# Each case: definition lines (separated by ";") | exit code | the fields info
# shows (separated by ";"), or the whole of standard error.
create_cases=(
  "name, C, 20, 0|0|NAME C 20 0"
  "code, n, 8, 2|0|CODE N 8 2"
  "born, D, 8, 0;ok, L, 1, 0|0|BORN D 8 0;OK L 1 0"
  "qty, N, 30, 2|3|shelvix-dbf: field \"qty, N, 30, 2\": an N field is 1 to 20 characters wide, not 30; nothing was created"
  "code, n, 8, 9|3|shelvix-dbf: field \"code, n, 8, 9\": 9 decimals need a width of at least 11 (a digit and the point), not 8; nothing was created"
  "note, C, 255, 0|3|shelvix-dbf: field \"note, C, 255, 0\": a C field is 1 to 254 characters wide, not 255; nothing was created"
  "kind, Q, 12, 0|3|shelvix-dbf: field \"kind, Q, 12, 0\": type Q is not one of C N F D L M; nothing was created"
  "kind, X, 5, 0|3|shelvix-dbf: field \"kind, X, 5, 0\": type X is not one of C N F D L M; nothing was created"
  "a, C, 0, 0|3|shelvix-dbf: field \"a, C, 0, 0\": a C field is 1 to 254 characters wide, not 0; nothing was created"
  "a, C, 5, 0;b, N, 3, 0;A, C, 2, 0|3|shelvix-dbf: field \"A, C, 2, 0\": the name is given twice; nothing was created"
  "1st, C, 5, 0|3|shelvix-dbf: field \"1st, C, 5, 0\": a field name starts with a letter (A to Z); nothing was created"
  "long name, C, 5, 0|3|shelvix-dbf: field \"long name, C, 5, 0\": a field name holds only letters A to Z, digits and \"_\"; nothing was created"
  "elevenchars, C, 5, 0|3|shelvix-dbf: field \"elevenchars, C, 5, 0\": the name is longer than 10 characters; nothing was created"
)
i=0
for c in "${create_cases[@]}"; do
  IFS='|' read -r lines want shown <<<"$c"
  IFS=';' read -ra defs <<<"$lines"
  expect "create t$i \"$lines\"" "$want" create "$work/t$i.dbf" "${defs[@]}"
  if [ "$want" = 0 ]; then
    check_eq "create \"$lines\": no warning" "" "$err"
    check_eq "create \"$lines\": fields" "$(tr ';' '\n' <<<"$shown")" "$(fields_of "$work/t$i.dbf")"
  else
    check_eq "create \"$lines\": the reason" "$shown" "$err"
    check_eq "create \"$lines\": nothing made" "" "$(find "$work" -maxdepth 1 -name "t$i.*")"
  fi
  i=$((i + 1))
done
expect "create with a line that is not name, type, width, decimals" 1 create "$work/bad.dbf" "name, C, 20"
check_contains "the malformed line is named" '"name, C, 20"' "$err"
check_eq "nothing was created" "no" "$([ -e "$work/bad.dbf" ] && echo yes || echo no)"
expect "create over an existing table" 3 create "$work/t0.dbf" "other, C, 5, 0"
check_contains "create over an existing table: message" "already exists" "$err"
check_eq "the existing table is unchanged" "NAME C 20 0" "$(fields_of "$work/t0.dbf")"

# --- the test table of the following sections
table="$work/items.dbf"
expect "create items" 0 create "$table" "name, C, 20, 0" "qty, N, 8, 2" "born, D, 8, 0" "ok, L, 1, 0" "code, N, 5, 0"
expect "info (text)" 0 info "$table"
field() { sed -n "s/^$1: *//p" <<<"$out"; }
check_eq "info: version" "0x03 (dBase III/IV)" "$(field Version)"
check_eq "info: records" 0 "$(field Records)"
check_eq "info: header length" 193 "$(field 'Header length')"
check_eq "info: record length" 43 "$(field 'Record length')"
check_eq "info: production index" "no" "$(field 'Prod. index')"
check_eq "info: last update is a date" "yes" "$([[ "$(field 'Last update')" =~ ^[0-9]{8}$ ]] && echo yes || echo no)"
check_eq "info: fields" "$(printf '%s\n' \
  '   1  NAME        C   20   0' \
  '   2  QTY         N    8   2' \
  '   3  BORN        D    8   0' \
  '   4  OK          L    1   0' \
  '   5  CODE        N    5   0')" "$(grep -E '^ +[0-9]+  ' <<<"$out")"
expect "info --json" 0 info "$table" --json
check_eq "info --json: the same facts" "3 0x03 dBase III/IV False 0 0 193 43 False 5" \
  "$(/usr/bin/python3 -c '
import json, sys
t = json.loads(sys.argv[1])
print(t["version"], t["versionHex"], t["layout"], t["memo"], t["records"], t["headerRecordCount"],
      t["headerLength"], t["recordLength"], t["productionIndex"], len(t["fields"]))' "$out")"

# --- append, then the dump: one row per case, values as the dump shows them.
# Each case: the --set arguments (separated by ";") | the dump row.
append_cases=(
  "name=Café Ärger;qty=12.5;born=20240131;ok=T;code=42|Café Ärger,12.50,20240131,T,42"
  "NAME=comma, and \"quote\";Qty=-3.25;born=1999-12-31;ok=f;code=7|\"comma, and \"\"quote\"\"\",-3.25,19991231,F,7"
  "name=  leading kept;qty=0;born=;ok=;code=-12|  leading kept,0.00,,,-12"
  "name=Größe Öl Übel;qty=1234.56;born=20000229;ok=yes;code=99999|Größe Öl Übel,1234.56,20000229,T,99999"
  "name=trailing blanks go   ;qty=+.5;ok=?|trailing blanks go,0.50,,?,"
  "name=exactly twenty chars|exactly twenty chars,,,,"
)
rows="NAME,QTY,BORN,OK,CODE"
for c in "${append_cases[@]}"; do
  IFS='|' read -r sets row <<<"$c"
  args=()
  IFS=';' read -ra parts <<<"$sets"
  for p in "${parts[@]}"; do args+=(--set "$p"); done
  expect "append $sets" 0 append "$table" "${args[@]}"
  check_eq "append $sets: quiet" "" "$out$err"
  rows+=$'\n'"$row"
done
expect "dump" 0 dump "$table"
check_eq "dump: header row and records" "$rows" "$out"
check_eq "dump: RFC 4180 line ends (CR LF)" "$(($(wc -l <<<"$rows")))" "$(grep -c $'\r$' "$work/.out")"

# Values the table cannot hold as given are refused, and nothing is appended.
# Each case: the --set argument | the exit code | a part of the message.
lq="$(printf '\xe2\x80\x9c')" rq="$(printf '\xe2\x80\x9d')"
refuse_cases=(
  "name=twenty-one characters|3|field NAME: the text is 21 characters long, the field holds 20"
  "name=Łódź|3|field NAME: the character \"Ł\" (U+0141) cannot be stored"
  "name=5 €|3|field NAME: the character \"€\" (U+20AC) cannot be stored: the table's code page has no such character"
  "name=${lq}quoted${rq}|3|field NAME: the character \"$lq\" (U+201C) cannot be stored"
  "qty=12.345|3|field QTY: \"12.345\" has 3 decimals, the field holds 2"
  "qty=123456.7|3|field QTY: \"123456.7\" does not fit the field"
  "qty=1e3|3|field QTY: \"1e3\" is not a number"
  "qty=abc|3|field QTY: \"abc\" is not a number"
  "born=2023-02-29|3|field BORN: \"2023-02-29\" is not a date"
  "born=31.12.1999|3|field BORN: \"31.12.1999\" is not a date"
  "ok=maybe|3|field OK: \"maybe\" is not a logical value"
  "code=123456|3|field CODE: \"123456\" does not fit the field"
  "nosuch=1|3|the table has no field \"nosuch\""
  "noequals|1|--set takes FIELD=VALUE"
)
for c in "${refuse_cases[@]}"; do
  IFS='|' read -r set want message <<<"$c"
  expect "refuse $set" "$want" append "$table" --set "name=first" --set "$set"
  check_contains "refuse $set: message" "$message" "$err"
done
check_eq "refused values appended nothing" "$rows" "$("$tool" dump "$table" | tr -d '\r')"
expect "--truncate cuts text and rounds numbers" 0 append "$table" --set "name=twenty-one characters" \
  --set qty=2.345 --truncate
check_eq "--truncate: the stored values" "twenty-one character,2.35,,," "$("$tool" dump "$table" | tr -d '\r' | tail -n 1)"
rows+=$'\n'"twenty-one character,2.35,,,"

# --- delete, recall, pack
expect "delete 2" 0 delete "$table" 2
expect "delete 4" 0 delete "$table" 4
expect "recall 4" 0 recall "$table" 4
expect "delete a record that is not there" 3 delete "$table" 99
check_contains "delete 99: message" "record 99 does not exist: the table has 7 records" "$err"
expect "delete 0" 1 delete "$table" 0
expect "dump without --deleted" 0 dump "$table"
check_eq "dump leaves the deleted record out" "$(sed '3d' <<<"$rows")" "$out"
expect "dump --deleted" 0 dump "$table" --deleted
check_eq "dump --deleted: _deleted column" "_deleted,,*,,,,," "$(cut -d, -f1 <<<"$out" | tr '\n' ',' | sed 's/,$//')"
check_eq "dump --deleted: record 2 marked" "*,\"comma, and \"\"quote\"\"\",-3.25,19991231,F,7" "$(sed -n 3p <<<"$out")"

# --- search: every hit, restricted to a field when asked, deleted records only with --deleted.
# Each case: arguments (separated by ";") | the rows after the header.
search_cases=(
  "ä|1,NAME,Café Ärger"
  "E;--field;1|1,NAME,Café Ärger 3,NAME,  leading kept 4,NAME,Größe Öl Übel 6,NAME,exactly twenty chars 7,NAME,twenty-one character"
  "12|1,QTY,12.50 3,CODE,-12 4,QTY,1234.56"
  "12;--field;code|3,CODE,-12"
  "quote|"
  "quote;--deleted|2,NAME,\"comma, and \"\"quote\"\"\""
  "nowhere|"
  "?;--field;OK|5,OK,?"
)
for c in "${search_cases[@]}"; do
  IFS='|' read -r a hits <<<"$c"
  IFS=';' read -ra args <<<"$a"
  expect "search ${args[*]}" 0 search "$table" "${args[@]}"
  check_eq "search ${args[*]}: hits" "recno,field,value${hits:+ $hits}" "$(tr '\n' ' ' <<<"$out" | sed 's/ $//')"
done
expect "search --field out of range" 1 search "$table" x --field 6
expect "search --field unknown name" 1 search "$table" x --field nosuch

# --- export-csv writes exactly what dump prints.
expect "export-csv" 0 export-csv "$table" "$work/items.csv" --deleted
check_eq "export-csv equals dump --deleted" "$("$tool" dump "$table" --deleted | od -c)" "$(od -c <"$work/items.csv")"

expect "pack" 0 pack "$table"
check_eq "pack: counts" "pack: 7 records before, 6 after" "$out"
check_eq "pack removed the deleted record" "$(sed '3d' <<<"$rows")" "$("$tool" dump "$table" --deleted | tr -d '\r' |
  sed '1s/^_deleted,//; 2,$s/^,//')"

# --- bad command lines and missing tables
expect "no arguments" 1
check_contains "no arguments: usage" "usage: shelvix-dbf COMMAND" "$err"
expect "unknown command" 1 frobnicate
expect "unknown option" 1 dump "$table" --sideways
check_contains "unknown option: named" '"--sideways"' "$err"
expect "too many arguments" 1 info "$table" extra
expect "append without a file" 1 append
# A table without index files has no tag to order by; filters take dBase expressions.
expect "dump --order without an index" 3 dump "$table" --order TITLE
check_contains "dump --order: the table has no tag" "has no tag \"TITLE\" (it has no index)" "$err"
expect "dump --filter" 0 dump "$table" --filter "QTY > 1000"
check_contains "dump --filter: the one record over 1000" "1234.56" "$out"
check_eq "dump --filter: header and one record" "2" "$(echo "$out" | wc -l)"
expect "missing table" 2 dump "$work/missing.dbf"
check_contains "missing table: the engine's error box" "Program halted." "$err"
check_contains "missing table: the error text" "File not found" "$err"
check_eq "missing table: not created" "no" "$([ -e "$work/missing.dbf" ] && echo yes || echo no)"
expect "help" 0 --help
check_contains "help: the logical values taken" "L T or F (also Y or N,
yes or no, true or false, .T. or .F., any case)" "$out"
check_contains "help: exit codes" "Exit codes: 0 done, 1 usage, 2 engine error, 3 input refused, key not found or
index out of step." "$out"

finish
