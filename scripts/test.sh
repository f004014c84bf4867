#!/usr/bin/env bash
# Runs every test of every build: installs the Debian packages the builds need,
# then configures, builds and tests the presets linux, sanitize (ASan + UBSan)
# and the Windows builds, and finally gives the fuzz targets a short run ("fuzz",
# clang with libFuzzer, in build/fuzz). Every build has SHELVIX_WERROR on: a
# compiler warning fails it (GCC without optimisation, GCC with a 32-bit size_t
# and clang each report conversions the others do not). It goes on through all
# builds when one fails and ends with exactly one line "N passed, N failed"
# (", N skipped" follows when CTest skipped any): the CTest tests of all builds together plus one per
# fuzz run, where a build that does not configure or compile, or a fuzz run that
# finds a crash, leak or hang, counts as one failure more. Exits non-zero when
# anything failed.
#
# The Windows tests need a machine that starts 32-bit programs (32-bit Wine);
# scripts/windows-test-arch.sh finds out once and the run says so on one line.
# Where it can, the windows preset (MinGW-w64 i686, the programs we ship) is built
# and tested under 32-bit Wine. Where it cannot, windows still builds its programs
# (not its tests), and the Windows tests run from the windows64 preset (x86_64)
# under wine64; the tests that only mean something for a 32-bit program on 64-bit
# Windows report themselves as skipped there.
#
#   scripts/test.sh [preset...]   (default: linux sanitize windows [windows64] fuzz)
#
# Environment: SHELVIX_JOBS (default 2) for builds and ctest,
# SHELVIX_SKIP_DEPS=1 to skip the package check, SHELVIX_FUZZ_SECONDS (default
# 60) for the length of each fuzz run, SHELVIX_WINDOWS_TESTS=win64 to take the
# 64-bit path on a machine that could run 32-bit code (win32 forces the other),
# SHELVIX_SOAK=1 to run the long soak tests too (label soak; left out otherwise).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 2

jobs="${SHELVIX_JOBS:-2}"
soak_filter=(-LE soak)
[ "${SHELVIX_SOAK:-0}" = 1 ] && soak_filter=()

total_pass=0
total_fail=0
total_skip=0
summary=()

now() { date +%s%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f s", (b - a) / 1e9 }'; }
note() { summary+=("$1"); }
banner() { printf '\n==== %s ====\n' "$*"; }

# Timed step: label, then the command. Returns the command's status.
timed() {
  local label="$1"; shift
  local t0 t1 rc
  t0=$(now)
  "$@"
  rc=$?
  t1=$(now)
  note "$(printf '%-28s %10s  %s' "$label" "$(secs "$t0" "$t1")" "$([ $rc -eq 0 ] && echo ok || echo "FAILED ($rc)")")"
  return $rc
}

t_start=$(now)

# --- packages -------------------------------------------------------------------
if [ "${SHELVIX_SKIP_DEPS:-0}" != 1 ]; then
  banner "install-deps tests"
  if ! timed "install-deps" bash scripts/install-deps.sh tests </dev/null; then
    echo "test.sh: installing the packages failed; trying the builds anyway" >&2
    total_fail=$((total_fail + 1))
  fi
fi

# Asked once, after the packages: the probe also looks at the 32-bit Wine loader.
if ! windows_arch="$(bash scripts/windows-test-arch.sh --why)"; then
  windows_arch="win64: the probe failed"
fi
windows_why="${windows_arch#*: }"
windows_arch="${windows_arch%%:*}"
if [ "$windows_arch" = win32 ]; then
  echo "test.sh: Windows tests: the 32-bit programs under 32-bit Wine ($windows_why)"
else
  echo "test.sh: Windows tests: the 64-bit build under wine64; the 32-bit programs are built, not run ($windows_why)"
fi

presets=("$@")
if [ "${#presets[@]}" -eq 0 ]; then
  presets=(linux sanitize windows)
  [ "$windows_arch" = win64 ] && presets+=(windows64)
  presets+=(fuzz)
fi

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}"

# Reads "N tests failed out of M" and the skipped tests from a ctest log: prints
# "passed failed skipped", or nothing when the line is missing. CTest counts a
# skipped test among the passed ones; here it is only skipped.
ctest_counts() {
  local skipped
  skipped="$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$1")"
  sed -n 's/.*tests passed, \([0-9][0-9]*\) tests\{0,1\} failed out of \([0-9][0-9]*\).*/\1 \2/p' "$1" |
    tail -n 1 | awk -v s="$skipped" '{ print $2 - $1 - s, $1, s }'
}

# The test cases that skipped themselves inside test programs, by name (CTest's
# own log keeps the output of the tests that passed too).
skipped_cases() {
  [ -f "$1" ] || return 0
  sed -n 's/^\[  SKIPPED \] \([A-Za-z_][A-Za-z0-9_/]*\.[^ ]*\).*$/\1/p' "$1" | sort -u | paste -sd ' ' -
}

# The tests that failed and, inside test programs, their failed cases: the
# summary is the part of a long run's output that is always seen, so it names
# them rather than leaving them to be found far above.
failed_tests() {
  [ -f "$1" ] || return 0
  sed -n 's/^[0-9]*:\(.*\)$/\1/p' "$1" | paste -sd ' ' -
}
failed_cases() {
  [ -f "$1" ] || return 0
  sed -n 's/^\[  FAILED  \] \([A-Za-z_][A-Za-z0-9_/]*\.[^ ,]*\).*$/\1/p' "$1" | sort -u | paste -sd ' ' -
}

run_preset() {
  local preset="$1"
  local bdir="build/$preset"
  local gen=()
  # The 64-bit catalog needs its own wxMSW (cached; install-deps makes it only
  # where this machine takes the 64-bit path).
  if [ "$preset" = windows64 ] && [ "${SHELVIX_SKIP_DEPS:-0}" != 1 ]; then
    banner "$preset: wxMSW x86_64"
    if ! timed "$preset wxmsw" bash scripts/build-wxmsw.sh --arch x86_64 </dev/null >/dev/null; then
      echo "test.sh: $preset: building wxMSW failed; the catalog is left out" >&2
      total_fail=$((total_fail + 1))
    fi
  fi
  # An existing build folder keeps its generator; a new one gets Ninja when there is one.
  if [ ! -f "$bdir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi

  banner "$preset: configure"
  if ! timed "$preset configure" cmake --preset "$preset" "${gen[@]}" -DSHELVIX_WERROR=ON; then
    echo "test.sh: $preset: configuring failed" >&2
    total_fail=$((total_fail + 1))
    return
  fi

  # The 32-bit programs cannot run on this machine: build what we ship, not the tests.
  local targets=()
  local build_only=0
  if [ "$preset" = windows ] && [ "$windows_arch" = win64 ]; then
    targets=(--target programs)
    build_only=1
  fi

  banner "$preset: build"
  local keep_going=(-k)
  grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja' "$bdir/CMakeCache.txt" && keep_going=(-k 0)
  if ! timed "$preset build" cmake --build "$bdir" -j "$jobs" "${targets[@]}" -- "${keep_going[@]}"; then
    # Keep going: the tests whose programs were built still run.
    echo "test.sh: $preset: the build failed" >&2
    total_fail=$((total_fail + 1))
  fi
  if [ "$build_only" = 1 ]; then
    note "$(printf '%-28s %s' "$preset tests" "not run: this machine cannot start 32-bit programs")"
    return
  fi

  local wine_prefix="" wine_arch=""
  case "$preset" in
    windows) wine_prefix="$root/$bdir/wineprefix"; wine_arch=win32 ;;
    windows64) wine_prefix="$root/$bdir/wineprefix64"; wine_arch=win64 ;;
  esac
  if [ -n "$wine_prefix" ]; then
    banner "$preset: Wine prefix"
    if ! timed "$preset wine prefix" env SHELVIX_WINE_BUILD_DIR="$root/$bdir" SHELVIX_WINE_ARCH="$wine_arch" \
      scripts/wine-run.sh --init; then
      echo "test.sh: $preset: creating the Wine prefix failed" >&2
      total_fail=$((total_fail + 1))
    fi
  fi

  banner "$preset: ctest"
  local log="$bdir/test-sh-ctest.log"
  timed "$preset ctest" bash -c 'log="$3"; dir="$1"; j="$2"; shift 3; ctest --test-dir "$dir" --output-on-failure -j "$j" --timeout 900 "$@" </dev/null 2>&1 | tee "$log"; exit "${PIPESTATUS[0]}"' \
    _ "$bdir" "$jobs" "$log" "${soak_filter[@]}"
  local rc=$?
  if [ -n "$wine_prefix" ] && [ -d "$wine_prefix" ]; then
    # End the wineserver of this prefix (and anything a killed test left in it).
    WINEPREFIX="$wine_prefix" wineserver -k >/dev/null 2>&1 || true
    # ... and of the 64-bit prefix the WOW64 tests of the 32-bit build use.
    if [ -d "$root/$bdir/wineprefix64" ]; then
      WINEPREFIX="$root/$bdir/wineprefix64" wineserver -k >/dev/null 2>&1 || true
    fi
  fi

  local counts passed failed skipped cases
  counts="$(ctest_counts "$log")"
  if [ -z "$counts" ]; then
    echo "test.sh: $preset: ctest ran no tests (status $rc)" >&2
    total_fail=$((total_fail + 1))
    note "$(printf '%-28s %s' "$preset tests" "none found")"
    return
  fi
  read -r passed failed skipped <<<"$counts"
  total_pass=$((total_pass + passed))
  total_fail=$((total_fail + failed))
  total_skip=$((total_skip + skipped))
  local line="$passed passed, $failed failed"
  [ "$skipped" -gt 0 ] && line+=", $skipped skipped"
  note "$(printf '%-28s %s' "$preset tests" "$line")"
  cases="$(skipped_cases "$bdir/Testing/Temporary/LastTest.log")"
  [ -n "$cases" ] && note "$(printf '%-28s %s' "$preset skipped cases" "$cases")"
  if [ "$failed" -gt 0 ]; then
    note "$(printf '%-28s %s' "$preset failed tests" "$(failed_tests "$bdir/Testing/Temporary/LastTestsFailed.log")")"
    cases="$(failed_cases "$log")"
    [ -n "$cases" ] && note "$(printf '%-28s %s' "$preset failed cases" "$cases")"
  fi
  if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "test.sh: $preset: ctest ended with status $rc" >&2
    total_fail=$((total_fail + 1))
  fi
}

# The fuzz targets, each over a copy of its seed corpus (the corpus in the
# repository stays as it is). The build uses clang as the README describes.
# Each entry: target:seed corpus[:longest input[:seconds]] (300 bytes and
# SHELVIX_FUZZ_SECONDS unless given; SHELVIX_FUZZ_SECONDS, when set, wins).
fuzz_targets=(expr_fuzz:storage/fuzz/corpus/expr)
fuzz_targets+=(table_open_fuzz:storage/fuzz/corpus/table:2048)
fuzz_targets+=(memo_fuzz:storage/fuzz/corpus/memo:4096)
fuzz_targets+=(setup_definition_fuzz:setup/fuzz/corpus/definition:4096:30)
fuzz_targets+=(index_open_fuzz:storage/fuzz/corpus/index:16384:30)

run_fuzz() {
  local bdir="build/fuzz"
  local gen=()
  if [ ! -f "$bdir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi

  banner "fuzz: configure"
  if ! timed "fuzz configure" cmake -S . -B "$bdir" "${gen[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSHELVIX_FUZZ=ON -DSHELVIX_BUILD_TESTS=OFF -DSHELVIX_WERROR=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link"; then
    echo "test.sh: fuzz: configuring failed" >&2
    total_fail=$((total_fail + 1))
    return
  fi

  local entry target corpus work maxlen seconds exe
  for entry in "${fuzz_targets[@]}"; do
    IFS=: read -r target corpus maxlen seconds <<<"$entry"
    banner "fuzz: $target"
    if ! timed "fuzz build $target" cmake --build "$bdir" -j "$jobs" --target "$target"; then
      echo "test.sh: fuzz: building $target failed" >&2
      total_fail=$((total_fail + 1))
      continue
    fi
    work="$(mktemp -d)"
    cp -r "$corpus/." "$work/"
    exe="$(find "$bdir" -type f -name "$target" -perm -u+x | head -n 1)"
    if timed "fuzz run $target" "$exe" -max_total_time="${SHELVIX_FUZZ_SECONDS:-${seconds:-60}}" \
      -max_len="${maxlen:-300}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$bdir/" "$work" </dev/null; then
      total_pass=$((total_pass + 1))
    else
      echo "test.sh: fuzz: $target found a failure (input saved under $bdir/)" >&2
      total_fail=$((total_fail + 1))
    fi
    rm -rf "$work"
  done
}

for p in "${presets[@]}"; do
  if [ "$p" = fuzz ]; then run_fuzz; else run_preset "$p"; fi
done
t_end=$(now)

banner "summary"
for line in "${summary[@]}"; do echo "$line"; done
printf '%-28s %10s\n' "total" "$(secs "$t_start" "$t_end")"
echo "Windows tests: $windows_arch ($windows_why)"
if [ "$total_skip" -gt 0 ]; then
  echo "$total_pass passed, $total_fail failed, $total_skip skipped"
else
  echo "$total_pass passed, $total_fail failed"
fi
[ "$total_fail" -eq 0 ]
