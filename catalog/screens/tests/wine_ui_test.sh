#!/usr/bin/env bash
# Runs a test program of the Windows build that opens real windows and drives
# them itself (a simulated person, wxUIActionSimulator) under Wine, on a desktop
# of its own (Xvfb with openbox) and in a Wine prefix of its own.
#
#   wine_ui_test.sh PROGRAM.exe WORK_FOLDER [program arguments...]
#
# The window manager is needed: Wine hides a window with a caption bar only
# once a window manager has withdrawn it, and without one it waits two seconds
# (its own time limit) every time a box or screen closes. The prefix is made
# afresh in WORK_FOLDER by scripts/wine-run.sh, as for the other catalog tests
# under Wine: a prefix's desktop process belongs to the X display of the first
# program it ran, so a prefix shared with other tests' displays fails.
#
# The program's output is passed on, ending with its "N passed, N failed" line;
# a program that ends with another status than 0 (a crash, or the time limit
# SHELVIX_WINE_UI_SECONDS, 300 by default) adds the line
# "wine-ui-test: the program ended with status N".
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"

if [ $# -lt 2 ]; then
  echo "usage: wine_ui_test.sh PROGRAM.exe WORK_FOLDER [program arguments...]" >&2
  exit 2
fi
program="$(realpath "$1")" work="$2"
shift 2
for t in Xvfb openbox xdotool; do
  command -v "$t" >/dev/null || { echo "wine_ui_test: $t is missing (scripts/install-deps.sh linux)" >&2; exit 2; }
done
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

# shellcheck source=../../../test_support/x_desktop.sh
source "$root/test_support/x_desktop.sh"
cleanup() {
  for prefix in "$work"/wine/wineprefix*; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  done
  stop_x_desktop
}
trap cleanup EXIT
start_x_desktop 1024x900 || exit 2

export SHELVIX_WINE_BUILD_DIR="$work/wine"
started=$(date +%s)
# The first run makes the prefix (for the program's processor); listing the
# tests is quick, so the time limit below is the program's own.
"$root/scripts/wine-run.sh" "$program" --gtest_list_tests >"$work/tests.txt" 2>&1 || {
  echo "wine_ui_test: the program did not start under Wine:" >&2
  cat "$work/tests.txt" >&2
  exit 2
}
ready=$(date +%s)
timeout -k 10 "${SHELVIX_WINE_UI_SECONDS:-300}" "$root/scripts/wine-run.sh" "$program" "$@" 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
echo "wine-ui-test: prefix $((ready - started)) s, program $(($(date +%s) - ready)) s"
[ "$status" = 0 ] || echo "wine-ui-test: the program ended with status $status"
exit 0
