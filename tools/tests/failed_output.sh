#!/usr/bin/env bash
# Commands that fail part way through their output: a copy leaves no half-made
# table behind (and never removes what was there before it), export-csv no
# half-written CSV, and dump says after the rows it printed that the listing is
# incomplete.
# Usage: failed_output.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

d="$work/cat"
book="$d/book.dbf"
expect "init" 0 init "$d"
# PAGES 300 passes the filter below, 100 does not, 288 divides by zero.
for p in 300 100 288 400; do
  expect "book $p" 0 append "$book" --set "title=T$p" --set "pages=$p" --set "isbn=$p" --set "pic=memo $p"
done
fails="VAL(PAGES)/(VAL(PAGES)-288) > 0"
# listing DIR: "TYPE NAME" per entry (f a file, l a link), sorted.
listing() { find "$1" -mindepth 1 -printf '%y %f\n' | sort; }
sums() { md5sum "$d"/book.*; }
source_before="$(sums)"

# Each case: a name for the set-up | how the folder $o looks before (":" for
# empty) | the copy's target | the entries of $o afterwards, as listing shows them.
mkdir -p "$work/elsewhere"
cases=(
  "new target|:|out.dbf|"
  "target without extension|:|OUT|"
  "target whose memo file is a link|ln -s $work/elsewhere/m.dbt out.dbt|out.dbf|l out.dbt"
  "a file beside it|echo keep >notes.txt|out.dbf|f notes.txt"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name make target after <<<"$c"
  o="$work/o$n"
  n=$((n + 1))
  mkdir -p "$o" && (cd "$o" && eval "$make")
  expect "copy, $name, through a failing filter" 2 copy "$book" "$o/$target" --filter "$fails"
  check_contains "copy, $name: the engine's error" "Divide by 0" "$err"
  check_eq "copy, $name: nothing of the copy stays" "$after" "$(listing "$o")"
done
# An existing target refused without --replace stays whole.
o="$work/existing"
mkdir -p "$o"
expect "copy into a new table" 0 copy "$book" "$o/out.dbf"
before="$(md5sum "$o"/*)"
expect "copy onto it without --replace" 3 copy "$book" "$o/out.dbf" --filter "$fails"
check_eq "the existing target is untouched" "$before" "$(md5sum "$o"/*)"
check_eq "the source is untouched by every failed copy" "$source_before" "$(sums)"

# export-csv and dump through the same filter.
expect "export-csv through a failing filter" 2 export-csv "$book" "$work/x.csv" --filter "$fails"
check_eq "export-csv: no CSV and no partial file" "" "$(find "$work" -maxdepth 1 -name 'x.csv*')"
check_contains "export-csv: says the listing is incomplete" "the listing stopped after 1 record and is incomplete" "$err"
expect "dump through a failing filter" 2 dump "$book" --filter "$fails"
check_eq "dump: the rows before the failure" "T300" "$(echo "$out" | tail -n +2 | cut -d, -f1)"
check_contains "dump: the engine's error" "Divide by 0" "$err"
check_eq "dump: says so after the rows" "shelvix-dbf: the listing stopped after 1 record and is incomplete" \
  "$(tail -n 1 <<<"$err")"

finish
