#!/usr/bin/env bash
# The dBase expression language from the command line: eval on a record, and
# dump in the order of a tag and through a filter.
# Usage: eval_order_filter.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"
t="$work/t.dbf"

expect "create" 0 create "$t" "name, C, 10, 0" "qty, N, 5, 1" "born, D, 8, 0" "ok, L, 1, 0"
expect "append 1" 0 append "$t" --set name=Pear --set qty=2.5 --set born=19991231 --set ok=T
expect "append 2" 0 append "$t" --set name=apple --set qty=10 --set born=20200229 --set ok=F
expect "append 3" 0 append "$t" --set name=Fig --set qty=7 --set ok=T

# One line: the result's type letter, a tab, the value (C with its blanks).
expect "eval C" 0 eval "$t" "UPPER(name)"
check_eq "eval C keeps its blanks" "$(printf 'C\tPEAR      ')" "$out"
expect "eval N" 0 eval "$t" "qty * 2" --recno 2
check_eq "eval N with the result's decimals" "$(printf 'N\t20.00')" "$(echo "$out" | sed 's/\t */\t/')"
expect "eval D" 0 eval "$t" "born + 1"
check_eq "eval D as YYYYMMDD" "$(printf 'D\t20000101')" "$out"
expect "eval blank D" 0 eval "$t" "born" --recno 3
check_eq "eval blank D is blank" "$(printf 'D\t        ')" "$out"
expect "eval L" 0 eval "$t" "ok .AND. qty > 2" --recno 1
check_eq "eval L" "$(printf 'L\t.T.')" "$out"
expect "eval date format" 0 eval "$t" "DTOC(born)" --date-format 5
check_eq "eval DTOC in the German format" "$(printf 'C\t31.12.99')" "$out"
expect "eval bad date format" 1 eval "$t" "name" --date-format 9
# --date-format: the codes the engine knows, or a pattern of day, month and
# year. Each case: the format | exit code | DTOC(born) of record 1 ("" when refused).
date_cases=(
  "5|0|31.12.99"
  "2Y4|0|31/12/1999"
  "dd.MM.yyyy|0|31.12.1999"
  "yyyy-MM-dd|0|1999.12.31"
  "4|1|"
  "xx|1|"
  "dd.MM|1|"
  "5Y5|1|"
)
for c in "${date_cases[@]}"; do
  IFS='|' read -r format want shown <<<"$c"
  expect "eval --date-format $format" "$want" eval "$t" "DTOC(born)" --date-format "$format"
  if [ "$want" = 0 ]; then
    check_eq "eval --date-format $format: the date" "$(printf 'C\t%s' "$shown")" "$out"
  else
    check_contains "eval --date-format $format: the codes there are" "(0 MM/DD/YY, 1 YY.MM.DD" "$err"
  fi
done

# Expressions and record numbers the table cannot take are refused input: exit
# 3 with one plain line, never the engine's error box. Each case: the command
# after the table (separated by ";") | the whole of standard error.
long="'$(printf 'x%.0s' {1..300})'"
refused=(
  "eval;name +|shelvix-dbf: expression \"name +\": syntax error"
  "eval;name =|shelvix-dbf: expression \"name =\": syntax error"
  "eval;FOO(1)|shelvix-dbf: expression \"FOO(1)\": unknown function FOO"
  "eval;'(' + nosuch (2)|shelvix-dbf: expression \"'(' + nosuch (2)\": unknown function nosuch"
  "eval;name + 1|shelvix-dbf: expression \"name + 1\": type mismatch at \"+\""
  "eval;qty / 0|shelvix-dbf: expression \"qty / 0\": divide by 0"
  "eval;$long|shelvix-dbf: expression \"$long\": the expression is too long"
  "eval;name;--recno;9|shelvix-dbf: record 9 does not exist: the table has 3 records"
  "dump;--filter;qty +|shelvix-dbf: --filter \"qty +\": syntax error"
  "dump;--filter;FOO(qty)|shelvix-dbf: --filter \"FOO(qty)\": unknown function FOO"
  "dump;--filter;name|shelvix-dbf: --filter \"name\": not a logical expression (true or false)"
  "copy;$work/c.dbf;--filter;name > 1|shelvix-dbf: --filter \"name > 1\": type mismatch at \">\""
  "export-csv;$work/x.csv;--filter;1/|shelvix-dbf: --filter \"1/\": syntax error"
)
for c in "${refused[@]}"; do
  IFS='|' read -r a message <<<"$c"
  IFS=';' read -ra args <<<"$a"
  expect "refuse ${args[*]}" 3 "${args[0]}" "$t" "${args[@]:1}"
  check_eq "refuse ${args[*]}: message" "$message" "$err"
  check_eq "refuse ${args[*]}: no output file" "" "$(find "$work" -maxdepth 1 -name 'c.*' -o -maxdepth 1 -name 'x.csv*')"
done

expect "dump filtered" 0 dump "$t" --filter "qty > 5"
check_eq "only the records the filter passes" "NAME,QTY,BORN,OK|apple,10.0,20200229,F|Fig,7.0,,T" \
  "$(echo "$out" | tr -d '\r' | paste -sd'|')"

# A table with a production index: dump in its tags' order on request.
d="$work/cat"
expect "init" 0 init "$d"
for i in 3 1 2; do expect "book $i" 0 append "$d/book.dbf" --set "title=T$i" --set "author=A$i" --set "isbn=$i"; done
expect "dump in file order" 0 dump "$d/book.dbf"
check_eq "file order by default" "T3|T1|T2" "$(echo "$out" | tail -n +2 | cut -d, -f1 | paste -sd'|')"
expect "dump by isbn" 0 dump "$d/book.dbf" --order isbn
check_eq "ISBN order" "T1|T2|T3" "$(echo "$out" | tail -n +2 | cut -d, -f1 | paste -sd'|')"
expect "dump by author" 0 dump "$d/book.dbf" --order AUTHOR
check_eq "AUTHOR is descending" "T3|T2|T1" "$(echo "$out" | tail -n +2 | cut -d, -f1 | paste -sd'|')"
expect "dump by a missing tag" 3 dump "$d/book.dbf" --order NOPE

finish
