#!/usr/bin/env bash
# Other programs read and change the index files the engine writes: Perl XBase
# lists our tags and walks the character tags in our order; Free Pascal's TDbf
# walks character and numeric tags in our order and appends records through our
# tags, after which every tag is still in step. Then the engine reads the tags of
# an index written by dBase itself (a local fixture, when present). A judge that
# is not installed is skipped with a note, not failed.
# Usage: index_interop.sh INDEX_INTEROP_TOOL WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../../tests/interop/lib.sh
. "$here/../../../tests/interop/lib.sh"
start_interop "$@"
table="$work/people.dbf"

run_ok "engine writes the table and its index" "$tool" write "$work"
check_eq "the tags in the file's order" "NAME|NAME|asc QTY|QTY|asc CITY|CITY|asc" \
  "$("$tool" tags "$table" | tr '\n' ' ' | sed 's/ $//')"
for tag in NAME QTY CITY; do "$tool" order "$table" "$tag" >"$work/ours_$tag.txt"; done
check_eq "NAME walks every record" "1200" "$(wc -l <"$work/ours_NAME.txt")"
check_eq "the unique CITY tag holds one record per city" "7" "$(wc -l <"$work/ours_CITY.txt")"

# --- Perl XBase
if /usr/bin/perl -MXBase -e 1 2>/dev/null; then
  check_eq "XBase lists our tags" "CITY NAME QTY" \
    "$(/usr/bin/perl "$here/read_tags_xbase.pl" "$table" 2>&1 | sort | tr '\n' ' ' | sed 's/ $//')"
  for tag in NAME CITY; do
    if /usr/bin/perl "$here/read_tags_xbase.pl" "$table" "$tag" "$tag" >"$work/xbase_$tag.txt" 2>"$work/xbase.err"; then
      check_lines "XBase walks $tag" "$work/ours_$tag.txt" "$work/xbase_$tag.txt"
    else
      fail "XBase walks $tag: $(cat "$work/xbase.err")"
    fi
  done
else
  echo "note  Perl XBase (libdbd-xbase-perl) is not installed: its checks are skipped"
fi

# --- Free Pascal TDbf
if command -v fpc >/dev/null 2>&1 && dpkg-query -W -f='${Status}' fp-units-db 2>/dev/null | grep -q 'install ok installed'; then
  mkdir -p "$work/fpc"
  if fpc -O1 -FE"$work/fpc" -FU"$work/fpc" -o"$work/fpc/tdbf_index" "$here/tdbf_index.pas" >"$work/fpc/build.log" 2>&1; then
    tdbf="$work/fpc/tdbf_index"
    for tag in NAME CITY; do
      "$tdbf" order "$table" "$tag" >"$work/tdbf_$tag.txt" 2>"$work/tdbf.err" || fail "TDbf walks $tag: $(cat "$work/tdbf.err")"
      check_lines "TDbf walks $tag" "$work/ours_$tag.txt" "$work/tdbf_$tag.txt"
    done
    # Numbers print differently ("-12.5" against the field's "-12.50"): the
    # record order is what counts.
    "$tdbf" order "$table" QTY 2>"$work/tdbf.err" | cut -d'|' -f1 >"$work/tdbf_QTY.txt"
    cut -d'|' -f1 "$work/ours_QTY.txt" >"$work/ours_QTY_recno.txt"
    check_lines "TDbf walks QTY" "$work/ours_QTY_recno.txt" "$work/tdbf_QTY.txt"

    run_ok "TDbf appends 300 records through our tags" "$tdbf" append "$table" 300
    if "$tool" check "$table" >"$work/check.txt" 2>&1; then
      pass "every tag in step after TDbf's appends"
    else
      fail "every tag in step after TDbf's appends: $(head -5 "$work/check.txt")"
    fi
    check_eq "NAME walks the appended records too" "1500" "$("$tool" order "$table" NAME | wc -l)"
    check_eq "CITY gained one entry per new city" "307" "$("$tool" order "$table" CITY | wc -l)"
  else
    fail "compiling the TDbf program: $(tail -5 "$work/fpc/build.log")"
  fi
else
  echo "note  Free Pascal (fpc, fp-units-db) is not installed: the TDbf checks are skipped"
fi

# --- an index written by dBase (never copied into the repository)
fixture="${SHELVIX_FIXTURES:-/work/shared/fixtures}/jdbfdriver"
if [ -f "$fixture/TEST.MDX" ]; then
  mkdir -p "$work/fixture"
  cp "$fixture/TEST.DBF" "$fixture/TEST.MDX" "$work/fixture/" && chmod u+w "$work/fixture/"*
  check_eq "dBase's tags in dBase's order" "TEST1|TEST1|asc TEST2|test2|asc" \
    "$("$tool" tags "$work/fixture/TEST.DBF" | tr '\n' ' ' | sed 's/ $//')"
  check_eq "dBase's character tag" "3|0test3 1|test1 2|test2" \
    "$("$tool" order "$work/fixture/TEST.DBF" TEST1 | tr '\n' ' ' | sed 's/ $//')"
  check_eq "dBase's numeric tag" "1|10 3|15 2|20" \
    "$("$tool" order "$work/fixture/TEST.DBF" TEST2 | tr '\n' ' ' | sed 's/ $//')"
else
  echo "note  the dBase fixture is not here: its checks are skipped"
fi

finish
