#!/usr/bin/env bash
# Pictures of setup.exe in each of its twelve languages under Wine, for looking
# at: the wizard's first screen, the classic window and the notice dialog of a
# refusal (the definition file excludes every Windows), each with the language
# named by USELANGUAGE: and Wine running in that language's locale (so that its
# ANSI code page holds the language's characters). East Asian text needs a font
# with those scripts on the host (Debian: fonts-wqy-zenhei), or it shows as boxes. The report of the test build tells which
# language start-up settled on.
#   setup/tests/wine_language_screens.sh build/windows64/setup WORK_DIR [LANGUAGE...]
# BUILD_DIR holds setup.exe and setup-test.exe. Uses the X display in
# SHELVIX_DISPLAY when set, else a desktop of its own. The pictures are
# WORK_DIR/<language>-wizard.png, -classic.png and -notice.png. Prints
# "N passed, N failed" for the languages start-up chose as asked.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../test_support/check.sh
. "$here/../../test_support/check.sh"
# shellcheck source=../../test_support/x_desktop.sh
. "$here/../../test_support/x_desktop.sh"
# shellcheck source=../../test_support/wine_prefix.sh
. "$here/../../test_support/wine_prefix.sh"
build="$(cd "$1" && pwd)"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
shift 2
start_wine_session "$work/prefix" || exit 1
c="$WINEPREFIX/drive_c"

# word, block base, locale
languages=(
  "ENGLISH 100 en_US.UTF-8" "FRENCH 200 fr_FR.UTF-8" "SPANISH 300 es_ES.UTF-8" "GERMAN 400 de_DE.UTF-8"
  "ITALIAN 500 it_IT.UTF-8" "DUTCH 600 nl_NL.UTF-8" "PORTUGESE 700 pt_PT.UTF-8" "JAPANESE 800 ja_JP.UTF-8"
  "KOREAN 900 ko_KR.UTF-8" "CHINESE-TRAD 1000 zh_TW.UTF-8" "CHINESE-SIMP 1100 zh_CN.UTF-8" "RUSSIAN 1200 ru_RU.UTF-8"
)

# package NAME GUITYPE LANGUAGE-LINE PREREQUISITE-LINE: a package in C:\NAME.
package() {
  mkdir -p "$c/$1/bin"
  echo tool >"$c/$1/bin/tool.exe"
  cp "$build/setup.exe" "$build/setup-test.exe" "$c/$1/"
  printf '%s\r\n' '<PROGRAMINFO>' 'NAME:Acme Tool' 'VERSION:2.0' 'UNINSTALLSUPPORT:1' 'INITIALFOLDER:Acme' \
    '</PROGRAMINFO>' '<PREREQUISITES>' "$4" '</PREREQUISITES>' '<GUI>' "GUITYPE:$2" 'SHOWWELCOME:0' "$3" \
    '</GUI>' '<INSTALL>' 'bin\tool.exe <TO> <PROGRAMFOLDER>\tool.exe' '</INSTALL>' >"$c/$1/QMXset.dat"
}

# picture PROGRAM PNG: runs the program, waits for its window (a cold Wine takes
# several seconds), takes the screen.
picture() {
  "$wine" "$1" >/dev/null 2>&1 &
  local pid=$! w=""
  for _ in $(seq 300); do
    w="$(xdotool search --onlyvisible --name . 2>/dev/null | head -1)"
    [ -n "$w" ] && break
    sleep 0.1
  done
  sleep 1.5
  import -window root "$2" 2>/dev/null
  kill "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  wait "$pid" 2>/dev/null
}

wanted=("$@")
for entry in "${languages[@]}"; do
  read -r word base locale <<<"$entry"
  if [ "${#wanted[@]}" -gt 0 ] && [[ " ${wanted[*]} " != *" $word "* ]]; then continue; fi
  name="$(echo "$word" | tr 'A-Z' 'a-z')"
  export LANG="$locale" LC_ALL="$locale"
  package "w-$name" WIZARD1 "USELANGUAGE:$word" ""
  package "c-$name" CLASSIC "USELANGUAGE:$word" ""
  package "n-$name" WIZARD1 "USELANGUAGE:$word" "NOINSTALLOS:ALL32BIT,ALL64BIT"
  # Which language start-up settled on, from the test build's report.
  SHELVIX_SETUP_REPORT='C:\report.txt' "$wine" "C:\\w-$name\\setup-test.exe" >/dev/null 2>&1
  check_contains "$word: start-up chose block $base" "language: $base" "$(tr -d '\r' <"$c/report.txt" 2>/dev/null)"
  rm -f "$c/report.txt"
  picture "C:\\w-$name\\setup.exe" "$work/$name-wizard.png"
  picture "C:\\c-$name\\setup.exe" "$work/$name-classic.png"
  picture "C:\\n-$name\\setup.exe" "$work/$name-notice.png"
done
# Japanese on a Western system: the splash's first caption comes as question
# marks in Windows-1252, and start-up turns to English.
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
package "q-japanese" WIZARD1 "USELANGUAGE:JAPANESE" ""
SHELVIX_SETUP_REPORT='C:\report.txt' "$wine" 'C:\q-japanese\setup-test.exe' >/dev/null 2>&1
check_contains "JAPANESE on a Western system: English" "language: 100" "$(tr -d '\r' <"$c/report.txt" 2>/dev/null)"
unset LANG LC_ALL
finish
