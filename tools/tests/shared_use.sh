#!/usr/bin/env bash
# Several programs on one table: appends of four processes at once all land, and
# a pack while another process has the table open fails cleanly and changes
# nothing, then works once the table is free.
# Usage: shared_use.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"
table="$work/shared.dbf"
run_ok() {
  if "$@" >/dev/null; then pass "${*:2}"; else fail "${*:2} (exit code $?)"; fi
}

run_ok "$tool" create "$table" "writer, C, 10, 0" "seq, N, 5, 0"

# --- 4 processes x 50 appends, all at the same time.
writers=4
appends=50
pids=()
for w in $(seq 1 "$writers"); do
  (
    status=0
    for i in $(seq 1 "$appends"); do
      "$tool" append "$table" --set "writer=w$w" --set "seq=$i" 2>>"$work/writer$w.err" || status=1
    done
    exit "$status"
  ) &
  pids+=($!)
done
bad=0
for p in "${pids[@]}"; do wait "$p" || bad=$((bad + 1)); done
check_eq "every append process succeeded" 0 "$bad"
check_eq "no append printed anything on stderr" "" "$(cat "$work"/writer*.err)"
expect "info after the appends" 0 info "$table"
check_eq "all records landed" "$((writers * appends))" "$(sed -n 's/^Records: *//p' <<<"$out")"
"$tool" dump "$table" | tr -d '\r' | tail -n +2 | sort >"$work/got.txt"
for w in $(seq 1 "$writers"); do for i in $(seq 1 "$appends"); do echo "w$w,$i"; done; done | sort >"$work/want.txt"
check_eq "every writer's every record, once" "$(cat "$work/want.txt")" "$(cat "$work/got.txt")"

# --- pack while another process holds the table open.
for r in 3 10 150; do run_ok "$tool" delete "$table" "$r"; done
dump_of "$table" >"$work/before.txt"
cp "$table" "$work/before.dbf"
"$tool" hold "$table" 60 >"$work/hold.out" 2>&1 &
holder=$!
for _ in $(seq 1 100); do
  grep -q '^holding' "$work/hold.out" && break
  sleep 0.1
done
check_eq "the holder has the table open" "holding $table" "$(cat "$work/hold.out")"
expect "pack while another process has the table open" 2 pack "$table"
check_contains "pack: clear message" "another program has the table open, and pack needs it to itself; nothing was changed" "$err"
check_eq "pack changed no record" "$(cat "$work/before.txt")" "$(dump_of "$table")"
check_eq "pack changed no byte" "same" "$(cmp -s "$work/before.dbf" "$table" && echo same || echo different)"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
expect "pack once the table is free" 0 pack "$table"
check_eq "pack: counts" "pack: 200 records before, 197 after" "$out"
check_eq "pack kept exactly the live records" "$(grep -v '^\*' "$work/before.txt" | sed '1s/^_deleted,//; 2,$s/^,//')" \
  "$("$tool" dump "$table" | tr -d '\r')"

finish
