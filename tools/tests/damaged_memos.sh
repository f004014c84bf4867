#!/usr/bin/env bash
# Memo files damaged on disk: a stored memo length that runs past the end of the
# file, and a memo file that lost its header. The tool reports the damage (exit
# 2, naming what is wrong) instead of handing out other records' bytes or
# writing a memo over the place of the header; every file stays as it was.
# Usage: damaged_memos.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

printf 'NOTE\r\nfrom csv\r\n' >"$work/in.csv"
printf 'new memo' >"$work/in.txt"

# fresh: a table whose records 1 and 2 have memos "first" and "second".
fresh() {
  rm -f "$work"/t.* "$work/out"
  "$tool" create "$work/t.dbf" "title, C, 10, 0" "note, M, 10, 0" >/dev/null &&
    "$tool" append "$work/t.dbf" --set title=a --set note=first >/dev/null &&
    "$tool" append "$work/t.dbf" --set title=b --set note=second >/dev/null
}

# Damage, by name.
damage() {
  case "$1" in
    none) ;;
    long-memo) # record 1's memo (block 1) claims 2000 bytes
      /usr/bin/python3 -c '
import struct, sys
p = sys.argv[1]
d = bytearray(open(p, "rb").read())
assert d[512:516] == b"\xff\xff\x08\x00"
d[516:520] = struct.pack("<I", 2000)
open(p, "wb").write(d)' "$work/t.dbt" ;;
    empty-dbt) : >"$work/t.dbt" ;;
    short-dbt) truncate -s 10 "$work/t.dbt" ;;
  esac
}

sums() { md5sum "$work"/t.dbf "$work"/t.dbt; }

# Each case: damage | command line (T the table) | exit code | part of stderr
# ("" for none) | part of stdout.
cases=(
  "long-memo|memo-get T 1 note $work/out|2|memo block 1 is damaged: its stored length runs|"
  "long-memo|memo-get T 2 note $work/out|0||6 bytes"
  "none|memo-get T 1 note $work/out|0||5 bytes"
  "empty-dbt|memo-set T 1 note $work/in.txt|2|the memo file $work/t.dbt is damaged: it holds 0 bytes|"
  "empty-dbt|append T --set title=c --set note=x|2|the memo file $work/t.dbt is damaged|"
  "empty-dbt|import-csv T $work/in.csv|2|the memo file $work/t.dbt is damaged|"
  "short-dbt|memo-set T 2 note $work/in.txt|2|it holds 10 bytes, too few for its own header of 24; nothing was written|"
  "none|memo-set T 2 note $work/in.txt|0||8 bytes"
)
for c in "${cases[@]}"; do
  IFS='|' read -r kind line want message output <<<"$c"
  fresh || exit 1
  damage "$kind"
  before="$(sums)"
  read -ra words <<<"$line"
  args=()
  for w in "${words[@]}"; do [ "$w" = T ] && args+=("$work/t.dbf") || args+=("$w"); done
  label="$kind: ${words[0]} ${words[*]:2:1}"
  expect "$label" "$want" "${args[@]}"
  [ -n "$message" ] && check_contains "$label: message" "$message" "$err"
  [ -n "$output" ] && check_contains "$label: output" "$output" "$out"
  if [ "$want" != 0 ]; then
    check_eq "$label: the table's files as before" "$before" "$(sums)"
    check_eq "$label: no output file" "no" "$([ -e "$work/out" ] && echo yes || echo no)"
  fi
done

finish
