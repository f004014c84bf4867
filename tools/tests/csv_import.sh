#!/usr/bin/env bash
# import-csv with good and malformed input: the header row maps fields in any
# case, subset and order; a bad line (wrong column count, unknown field, text too
# long, a value the field cannot take, a character the code page cannot hold,
# broken quotes) is named with its line and field, writes nothing, and stops the
# import with exit code 3 (earlier lines stay) or is skipped with --skip-bad.
# Usage: csv_import.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

fresh_table() {
  rm -f "$work/t.dbf"
  "$tool" create "$work/t.dbf" "name, C, 10, 0" "qty, N, 6, 2" "born, D, 8, 0" "ok, L, 1, 0" >/dev/null
}
rows_of() { "$tool" dump "$work/t.dbf" | tr -d '\r' | tail -n +2; }

# --- good input: header in any case, subset and order; quotes, CR LF, a BOM,
# an empty line, a value across lines.
fresh_table
printf '\xEF\xBB\xBFOK,Name,QTY\r\nT,Äpfel,1.5\r\n\r\nF,"a, ""b""",-2\r\n,"two\nlines",\n' >"$work/good.csv"
expect "import good input" 0 import-csv "$work/t.dbf" "$work/good.csv"
check_eq "import good input: summary" "import-csv: 3 records appended" "$out"
check_eq "import good input: records" "$(printf '%s\n' 'Äpfel,1.50,,T' '"a, ""b""",-2.00,,F' '"two' 'lines",,,')" \
  "$(rows_of)"

# --- how many lines went in before a bad one, in words that fit the number.
# Each case: good lines before the bad one | the end of the message.
for c in "0|0 records were appended before it" "1|1 record was appended before it" \
  "2|2 records were appended before it"; do
  IFS='|' read -r good words <<<"$c"
  fresh_table
  { printf 'name\r\n'; for ((i = 0; i < good; i++)); do printf 'ok%s\r\n' "$i"; done; printf 'far too long a name\r\n'; } \
    >"$work/count.csv"
  expect "import with $good good lines before a bad one" 3 import-csv "$work/t.dbf" "$work/count.csv"
  check_contains "import with $good good lines: the count" "; $words" "$err"
done

# --- a round trip: export, import into an empty copy, the same dump.
"$tool" export-csv "$work/t.dbf" "$work/round.csv"
mv "$work/t.dbf" "$work/first.dbf"
fresh_table
expect "import what export-csv wrote" 0 import-csv "$work/t.dbf" "$work/round.csv"
check_eq "round trip: the same records" "$("$tool" dump "$work/first.dbf")" "$("$tool" dump "$work/t.dbf")"

# --- malformed input. Each case: the CSV (printf format; line 1 is the header) |
# the message part naming line and field | the records left (before the bad line).
bad_cases=(
  'name,qty\nfirst,1\nsecond,2,3\nthird,3\n|t.csv, line 3: 3 values, but the header names 2 fields|first,1.00,,'
  'name,qty\nfirst,1\nsecond\n|t.csv, line 3: 1 value, but the header names 2 fields|first,1.00,,'
  'name,colour\nfirst,red\n|t.csv, line 1, column 2: the table has no field "colour"|'
  'name,NAME\nfirst,again\n|t.csv, line 1, column 2: field NAME is named twice|'
  'name\nfirst\nmuch too long\nthird\n|t.csv, line 3, field NAME: the text is 13 characters long, the field holds 10|first,,,'
  'name,qty\nfirst,1\nsecond,1.234\n|t.csv, line 3, field QTY: "1.234" has 3 decimals, the field holds 2|first,1.00,,'
  'name,qty\nfirst,1\nsecond,99999\n|t.csv, line 3, field QTY: "99999" does not fit the field|first,1.00,,'
  'name,born\nfirst,\nsecond,2023-13-01\n|t.csv, line 3, field BORN: "2023-13-01" is not a date|first,,,'
  'name,ok\nfirst,T\nsecond,perhaps\n|t.csv, line 3, field OK: "perhaps" is not a logical value|first,,,T'
  'name\nfirst\nŁukasz\n|t.csv, line 3, field NAME: the character "Ł" (U+0141) cannot be stored|first,,,'
  'name\nfirst\n€ 5\n|t.csv, line 3, field NAME: the character "€" (U+20AC) cannot be stored|first,,,'
  'name\nfirst\nbad \xff byte\n|t.csv, line 3, field NAME: the text is not valid UTF-8|first,,,'
  'name,qty\nfirst,1\n"sec"ond,2\n|t.csv, line 3: text follows the closing quote of value 1|first,1.00,,'
  'name,qty\nfirst,1\nsec"ond,2\n|t.csv, line 3: a quote inside unquoted value 1|first,1.00,,'
  'name,qty\nfirst,1\n"second,2\nthird,3\n|t.csv, line 3: a quoted value is not closed|first,1.00,,'
  '|t.csv: the file is empty|'
)
for c in "${bad_cases[@]}"; do
  IFS='|' read -r csv message left <<<"$c"
  fresh_table
  # shellcheck disable=SC2059
  printf "$csv" >"$work/t.csv"
  expect "refuse [$csv]" 3 import-csv "$work/t.dbf" "$work/t.csv"
  check_contains "refuse [$csv]: message" "$message" "$err"
  check_eq "refuse [$csv]: earlier lines stay, nothing of the bad line" "$left" "$(rows_of)"
done

# --- --skip-bad: every bad line reported and skipped, the good ones appended.
fresh_table
printf 'name,qty\nfirst,1\nsecond,2,2\nthird,x\n"fou"rth,4\nfifth,5\nmuch too long,6\nsixth,6\n' >"$work/mixed.csv"
expect "import --skip-bad" 0 import-csv "$work/t.dbf" "$work/mixed.csv" --skip-bad
check_eq "--skip-bad: the good lines" "$(printf '%s\n' 'first,1.00,,' 'fifth,5.00,,' 'sixth,6.00,,')" "$(rows_of)"
check_eq "--skip-bad: summary" "import-csv: 3 records appended, 4 lines skipped" "$out"
check_eq "--skip-bad: each skipped line named" "$(printf '%s\n' \
  "skipped: $work/mixed.csv, line 3: 3 values, but the header names 2 fields" \
  "skipped: $work/mixed.csv, line 4, field QTY: \"x\" is not a number (digits with an optional sign and decimal point)" \
  "skipped: $work/mixed.csv, line 5: text follows the closing quote of value 1" \
  "skipped: $work/mixed.csv, line 7, field NAME: the text is 13 characters long, the field holds 10 (--truncate cuts it)")" \
  "$err"

# --- --truncate: long text cut to the field, extra decimals rounded.
fresh_table
printf 'name,qty\nmuch too long,1.239\n' >"$work/long.csv"
expect "import --truncate" 0 import-csv "$work/t.dbf" "$work/long.csv" --truncate
check_eq "--truncate: cut and rounded" "much too l,1.24,," "$(rows_of)"

# --- files that are not there
expect "missing CSV file" 2 import-csv "$work/t.dbf" "$work/nothing.csv"
check_contains "missing CSV file: message" "cannot read" "$err"
expect "missing table" 2 import-csv "$work/none.dbf" "$work/long.csv"
expect "import-csv without a CSV" 1 import-csv "$work/t.dbf"

finish
