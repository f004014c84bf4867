#!/usr/bin/env bash
# How fast the setup copies a large package under Wine, against Windows' own
# `xcopy /E /I` of the same tree in the same prefix and the same sitting: 10,000
# files of 10 KB in 100 folders, installed through one recursive line with the
# full log kept. Prints "name<TAB>value<TAB>unit" lines, the best of RUNS each.
# Runs in a fresh 64-bit prefix of its own under WORK_DIR (removed at the end).
#   scripts/setup-copy-bench-wine.sh build/windows64/setup/setup_runner.exe WORK_DIR [RUNS]
set -uo pipefail
runner="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
runs="${3:-3}"
# shellcheck source=../test_support/wine_prefix.sh
. "$(dirname "$0")/../test_support/wine_prefix.sh"
make_wine_prefix "$work/prefix"
c="$WINEPREFIX/drive_c"
mkdir -p "$c/pkg/tree" "$c/runner"
cp "$runner" "$c/runner/setup_runner.exe"
head -c 10240 /dev/urandom >"$work/block"
for d in $(seq 0 99); do
  mkdir -p "$c/pkg/tree/d$d"
  for f in $(seq 0 99); do cp "$work/block" "$c/pkg/tree/d$d/f$f.dat"; done
done
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Bench' 'VERSION:1.0' 'TYPE:APPLICATION' 'UNINSTALLSUPPORT:0' \
  'INITIALFOLDER:Bench' '</PROGRAMINFO>' '<INSTALL>' 'tree\*.* <RECURSIVE> <TO> <PROGRAMFOLDER>\tree' '</INSTALL>' \
  >"$c/pkg/QMXset.dat"
sync

# Wall-clock milliseconds of a command, the Wine server kept running between runs
# so that its start is not counted.
millis() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  local rc=$?
  t1=$(date +%s%N)
  [ $rc -eq 0 ] || { echo "setup-copy-bench: '$*' failed ($rc)" >&2; exit 1; }
  echo $(((t1 - t0) / 1000000))
}

"$wine" cmd /c ver >/dev/null 2>&1  # the server and its services up before timing
best_setup=999999999
best_xcopy=999999999
for _ in $(seq 1 "$runs"); do
  rm -rf "$c/Program Files/Bench" "$c/copy"
  sync
  ms=$(millis "$wine" 'C:\runner\setup_runner.exe' install 'C:\pkg\QMXset.dat' --switches /NOREMOVELOGFILE)
  [ "$ms" -lt "$best_setup" ] && best_setup=$ms
  sync
  ms=$(millis "$wine" xcopy /E /I /Q 'C:\pkg\tree' 'C:\copy\tree')
  [ "$ms" -lt "$best_xcopy" ] && best_xcopy=$ms
done
files=$(find "$c/Program Files/Bench/tree" -type f | wc -l)
log=$(stat -c %s "$c/pkg/Install Log-Bench.txt" 2>/dev/null || stat -c %s "$c/Program Files/Bench/Install Log-Bench.txt")
printf 'wine_install_files\t%s\tfiles\n' "$files"
printf 'wine_install_best\t%s\tms\n' "$best_setup"
printf 'wine_xcopy_best\t%s\tms\n' "$best_xcopy"
printf 'wine_install_to_xcopy\t%s\tratio\n' "$(awk -v a="$best_setup" -v b="$best_xcopy" 'BEGIN { printf "%.2f", a / b }')"
printf 'wine_install_log_size\t%s\tbytes\n' "$log"
wineserver -k
rm -rf "$WINEPREFIX" "$work/block"
