# shellcheck shell=bash
# Shared by the interop scripts: pass/fail counting and line-by-line comparison.
# Every script ends with finish, whose last line is "N passed, N failed".

passed=0
failed=0

pass() {
  passed=$((passed + 1))
  echo "ok    $1"
}

fail() {
  failed=$((failed + 1))
  echo "FAIL  $1"
}

# check_eq LABEL EXPECTED GOT
check_eq() {
  if [ "$2" == "$3" ]; then
    pass "$1"
  else
    fail "$1"
    echo "      expected: [$2]"
    echo "      got:      [$3]"
  fi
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

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
