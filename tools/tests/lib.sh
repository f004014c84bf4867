# shellcheck shell=bash
# Shared by the shelvix-dbf end-to-end scripts: pass/fail counting, running the
# tool with its exit code and output kept, and comparisons. Every script ends
# with finish, whose last line is "N passed, N failed". The script calls
# start_test with its two arguments (the program, its folder) before run_tool.
# shellcheck disable=SC2154
# shellcheck source=../../test_support/check.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../test_support/check.sh"

# start_test TOOL WORK: the program under test, a fresh work folder, and UTF-8
# text on the console.
start_test() {
  tool="$1"
  work="$2"
  rm -rf "$work" && mkdir -p "$work" || exit 1
  export LC_ALL=C.UTF-8
}

# run_tool ARGS...: runs "$tool" and keeps its exit code in $code, its standard
# output in $out (CR LF line ends turned into LF) and its standard error in $err.
code=0
out=""
err=""
run_tool() {
  "$tool" "$@" >"$work/.out" 2>"$work/.err"
  code=$?
  out="$(tr -d '\r' <"$work/.out")"
  err="$(cat "$work/.err")"
}

# expect LABEL CODE ARGS...: runs the tool and checks its exit code.
expect() {
  local label="$1" want="$2"
  shift 2
  run_tool "$@"
  check_eq "$label: exit code" "$want" "$code"
  if [ "$code" != "$want" ]; then
    echo "      stdout: $out"
    echo "      stderr: $err"
  fi
}

# dump_of TABLE: the table's CSV with every deleted record and the _deleted
# column, CR LF turned into LF.
dump_of() {
  "$tool" dump "$1" --deleted | tr -d '\r'
}

