# shellcheck shell=bash
# Pass/fail counting for the shell test scripts of every subsystem. Every
# script ends with finish, whose last line is "N passed, N failed".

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

# check_contains LABEL NEEDLE HAYSTACK
check_contains() {
  if [[ "$3" == *"$2"* ]]; then
    pass "$1"
  else
    fail "$1"
    echo "      expected to contain: [$2]"
    echo "      got:                 [$3]"
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
