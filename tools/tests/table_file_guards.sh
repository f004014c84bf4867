#!/usr/bin/env bash
# A table's own files under a careless command line: a path argument that a
# command writes (export-csv's CSV, memo-get's OUT, copy's TARGET) or reads while
# it writes the table (memo-set's IN, import-csv's CSV) is refused when it is the
# table, its memo file or its index, however it is spelled or linked; and a table
# or companion file that is no regular file (a named pipe) is refused instead of
# blocking. Every refusal leaves every file of the table as it was.
# Usage: table_file_guards.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

# run_limited ARGS...: run_tool that gives up after 10 seconds (exit 124), so a
# command that blocks or never ends fails its case instead of the whole script.
run_limited() {
  timeout 10 "$tool" "$@" >"$work/.out" 2>"$work/.err"
  code=$?
  out="$(tr -d '\r' <"$work/.out")"
  err="$(cat "$work/.err")"
}

# snapshot DIR: name and checksum of every file in the folder (links followed).
snapshot() {
  (cd "$1" && find . -mindepth 1 -print0 | sort -z | xargs -0 -r md5sum 2>&1)
}

# A book table with a memo and its production index, under each kind of name.
expect "init" 0 init "$work/cat"
expect "a book" 0 append "$work/cat/book.dbf" --set title=Dune --set isbn=1 --set pic=sand
names=("book" "Café" "two words" "Ω")
for n in "${names[@]:1}"; do
  for e in dbf dbt mdx; do cp "$work/cat/book.$e" "$work/cat/$n.$e"; done
done

# Each case: a command line with T for the table and X for the path under test.
commands=(
  "export-csv T X"
  "memo-get T 1 PIC X"
  "memo-set T 1 PIC X"
  "import-csv T X"
  "copy T X"
)
# Each case: how X reaches one of the table's files (S is the table's name
# without extension) | how it is made before the run (":" for nothing).
paths=(
  "S.dbf|:"
  "S.dbt|:"
  "S.mdx|:"
  "S.DBT|:"
  "S.Mdx|:"
  "link-to-table.csv|ln -s 'S.dbf' 'link-to-table.csv'"
  "link-to-memo.out|ln -s 'S.dbt' 'link-to-memo.out'"
  "hard-memo.out|ln 'S.dbt' 'hard-memo.out'"
  "hard-index.csv|ln 'S.mdx' 'hard-index.csv'"
  "dangling.csv|ln -s 'S.DBT' 'dangling.csv'"
)
# Every way in for the ASCII name; for the others, one of each kind (letter
# case, symbolic link, hard link), which is where a name could go wrong.
few_paths=("${paths[1]}" "${paths[3]}" "${paths[5]}" "${paths[7]}")
for n in "${names[@]}"; do
  d="$work/cat"
  if [ "$n" = book ]; then these=("${paths[@]}"); else these=("${few_paths[@]}"); fi
  for c in "${commands[@]}"; do
    for p in "${these[@]}"; do
      IFS='|' read -r x make <<<"$p"
      x="${x//S/$n}"
      make="${make//S/$n}"
      (cd "$d" && eval "$make")
      before="$(snapshot "$d")"
      # shellcheck disable=SC2086
      read -ra words <<<"$c"
      args=()
      for w in "${words[@]}"; do
        case "$w" in
          T) args+=("$d/$n.dbf") ;;
          X) args+=("$d/$x") ;;
          *) args+=("$w") ;;
        esac
      done
      label="${c%% *} $n.dbf onto $x"
      run_limited "${args[@]}"
      if [[ "$c" == copy* && ("$x" == "$n.dbf" || "$x" == link-to-table.csv) ]]; then
        # A copy onto the table itself is the engine's refusal: the file is in use.
        check_eq "$label: exit code" 2 "$code"
        check_contains "$label: message" "is already in use" "$err"
      else
        check_eq "$label: exit code" 3 "$code"
        check_contains "$label: says whose file it is" "of the table $d/$n.dbf; nothing was written" "$err"
      fi
      check_eq "$label: every file as before" "$before" "$(snapshot "$d")"
      [[ "$x" == *.csv || "$x" == *.out ]] && rm -f "${d:?}/$x"
    done
  done
done

# The guards leave ordinary paths alone, also ones that merely resemble the
# table's files.
d="$work/cat"
ok_cases=(
  "export-csv|$d/book.dbt.csv"
  "export-csv|$work/book.dbf"
  "memo-get|$d/BOOK.DBT.out"
  "copy|$work/other/book.dbf"
)
mkdir -p "$work/other"
for c in "${ok_cases[@]}"; do
  IFS='|' read -r cmd x <<<"$c"
  case "$cmd" in
    memo-get) run_limited memo-get "$d/book.dbf" 1 PIC "$x" ;;
    *) run_limited "$cmd" "$d/book.dbf" "$x" ;;
  esac
  check_eq "$cmd onto $x: done" 0 "$code"
done
run_limited import-csv "$d/book.dbf" "$d/book.dbt.csv"
check_eq "import-csv of an export beside the table" 0 "$code"
expect "check after the guards" 0 check "$d/book.dbf"

# --- named pipes where a table or a companion file should be
mkfifo "$work/pipe.dbf"
"$tool" create "$work/memo.dbf" "title, C, 10, 0" "note, M, 10, 0" >/dev/null 2>&1
rm -f "$work/memo.dbt" && mkfifo "$work/memo.dbt"
# Each case: a command line with P for the table.
pipe_commands=(
  "info P" "dump P" "check P" "search P x" "eval P 1" "export-csv P $work/p.csv" "append P --set title=x"
  "delete P 1" "recall P 1" "find P tag x" "reindex P" "pack P" "copy P $work/pipecopy" "memo-get P 1 note $work/p.out"
  "memo-set P 1 note $work/p.csv" "import-csv P $work/p.csv"
)
printf 'TITLE\r\nx\r\n' >"$work/p.csv"
for t in pipe.dbf memo.dbf; do
  for c in "${pipe_commands[@]}"; do
    read -ra words <<<"$c"
    args=()
    for w in "${words[@]}"; do [ "$w" = P ] && args+=("$work/$t") || args+=("$w"); done
    run_limited "${args[@]}"
    check_eq "${words[0]} with a named pipe for ${t%.dbf}: exit code" 2 "$code"
    check_contains "${words[0]} with a named pipe for ${t%.dbf}: message" "is not a regular file (a named pipe)" "$err"
  done
done
mkdir -p "$work/pipecat" && mkfifo "$work/pipecat/genre.dbf"
run_limited init "$work/pipecat"
check_eq "init with a named pipe for a table: exit code" 2 "$code"
check_contains "init with a named pipe for a table: message" "genre.dbf is not a regular file (a named pipe)" "$err"
check_eq "the pipes are still pipes" "yes yes" \
  "$([ -p "$work/pipe.dbf" ] && echo yes) $([ -p "$work/memo.dbt" ] && echo yes)"

finish
