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

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
