#!/usr/bin/env bash
# The demo, as scripts/run.sh starts it: the six tables in a folder, the sample
# books and DVDs imported, info and dump shown; running it again starts afresh
# when asked to, and never replaces somebody's files without being asked.
# Usage: demo_run.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"
sample="$here/../dbf_tool/sample"

for run in first second; do
  # The second run replaces the first one's tables, as asked.
  expect "demo ($run run)" 0 demo "$work/demo" $([ $run = second ] && echo --replace)
  check_eq "demo ($run run): no warning" "" "$err"
  check_eq "demo ($run run): book.dbf holds the sample books" "$(($(wc -l <"$sample/books.csv") - 1))" \
    "$("$tool" info "$work/demo/book.dbf" | sed -n 's/^Records: *//p')"
  check_eq "demo ($run run): dvd.dbf holds the sample DVDs" "$(($(wc -l <"$sample/dvds.csv") - 1))" \
    "$("$tool" info "$work/demo/dvd.dbf" | sed -n 's/^Records: *//p')"
done
for part in "== info $work/demo/book.dbf" "== dump $work/demo/book.dbf" "== info $work/demo/dvd.dbf" \
  "== dump $work/demo/dvd.dbf" "Les Misérables,Victor Hugo" "Babettes gæstebud" '"A ""Study"" in Scarlet"'; do
  check_contains "demo shows $part" "$part" "$out"
done
check_eq "demo: the six tables" "book.dbf company.dbf dvd.dbf fgenre.dbf genre.dbf rating.dbf" \
  "$(find "$work/demo" -name '*.dbf' -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//')"
# The sample's titles come back exactly, accents and quotes included.
/usr/bin/python3 - "$sample/books.csv" "$work/demo/book.dbf" "$tool" >"$work/titles.txt" <<'PY'
import csv, subprocess, sys
want = [r["title"] for r in csv.DictReader(open(sys.argv[1], encoding="utf-8"))]
dump = subprocess.run([sys.argv[3], "dump", sys.argv[2]], capture_output=True, check=True).stdout.decode("utf-8")
got = [r["TITLE"] for r in csv.DictReader(dump.splitlines())]
print("same" if want == got else "want %r got %r" % (want, got))
PY
check_eq "demo: book titles as in the sample" "same" "$(cat "$work/titles.txt")"

# A folder that holds any file the demo makes is refused without --replace,
# whatever was there stays as it was, and files the demo does not make are
# never touched. Each case: the file there before the run.
snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum); }
for f in book.dbf BOOK.DBF dvd.dbt rating.mdx company.dbf books.csv dvds.csv; do
  d="$work/before-$f"
  mkdir -p "$d" && echo "somebody's $f" >"$d/$f" && echo notes >"$d/notes.txt"
  before="$(snapshot "$d")"
  expect "demo with $f there" 3 demo "$d"
  check_contains "demo with $f there: names it" "already holds $f" "$err"
  check_contains "demo with $f there: says how" "--replace" "$err"
  check_eq "demo with $f there: nothing written" "$before" "$(snapshot "$d")"
done
d="$work/notes-only"
mkdir -p "$d" && echo notes >"$d/notes.txt"
expect "demo beside other files" 0 demo "$d"
check_eq "the other files stay" "notes" "$(cat "$d/notes.txt")"

finish
