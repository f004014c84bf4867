# shellcheck shell=bash
# Shared by the interop scripts: line-by-line comparison and the tool's dump as
# lines, over the common pass/fail counting.
# shellcheck source=../../../test_support/check.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../test_support/check.sh"

# start_interop TOOL WORK_DIR [SUBFOLDER...]: sets tool and work from the
# script's arguments and starts with an empty work folder (and its subfolders).
start_interop() {
  tool="$1"
  work="$2"
  rm -rf "$work" && mkdir -p "$work" || exit 1
  local sub
  for sub in "${@:3}"; do mkdir -p "$work/$sub" || exit 1; done
}

# check_lines LABEL EXPECTED_FILE GOT_FILE: the line count, then each line.
check_lines() {
  local label="$1" expected="$2" got="$3"
  local -a want have
  mapfile -t want <"$expected"
  mapfile -t have <"$got"
  check_eq "$label: number of records" "${#want[@]}" "${#have[@]}"
  local i
  for i in "${!want[@]}"; do
    check_eq "$label: record line $((i + 1))" "${want[$i]}" "${have[$i]-<missing>}"
  done
}

# run_ok LABEL COMMAND...: the command must exit 0 (its output goes to the log).
run_ok() {
  local label="$1"
  shift
  if "$@"; then
    pass "$label"
  else
    fail "$label (exit code $?)"
  fi
}

# dump_lines TOOL TABLE: the tool's dump --deleted (CSV) as one canonical line
# per record in file order, RECNO DEL|FIELD|FIELD..., DEL being '*' or ' '.
dump_lines() {
  "$1" dump "$2" --deleted | /usr/bin/python3 -c '
import csv, io, sys
rows = list(csv.reader(io.TextIOWrapper(sys.stdin.buffer, encoding="utf-8", newline="")))
assert rows[0][0] == "_deleted", rows[0]
for n, row in enumerate(rows[1:], 1):
    print("%d%s|%s" % (n, "*" if row[0] == "*" else " ", "|".join(row[1:])))'
}

