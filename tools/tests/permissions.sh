#!/usr/bin/env bash
# Files and folders this user may not write or read: the tool says "permission
# denied" and names the file, instead of the engine's DOS-era texts ("load
# SHARE.EXE before running Windows") or advice that cannot help ("OUT OF STEP ...
# reindex"). Nothing is changed. Run as root, the commands run as nobody, for
# whom permissions count.
# Usage: permissions.sh SHELVIX_DBF WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
. "$here/lib.sh"
start_test "$@"

as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod a+rx "$work"

# Each case: what is taken away (a chmod per word: MODE:FILE, FILE relative to
# the folder) | the command (T the table) | exit code | a part of stderr, or of
# stdout for check.
cases=(
  "a-w:.|dump T|0|permission denied: D/book.@s@ cannot be created (the folder is not writable)); the records are read in file order"
  "a-w:. a-w:book.dbf|delete T 1|2|shelvix-dbf: permission denied: D/book.dbf"
  "a-w:.|append T --set title=x|2|shelvix-dbf: permission denied: D/book.@s@ cannot be created"
  "a-w:book.dbf|delete T 1|2|shelvix-dbf: permission denied: D/book.dbf"
  "a-w:book.mdx|check T|3|NOT CHECKED: permission denied: D/book.mdx"
  "a-w:book.mdx|find T isbn 1|2|shelvix-dbf: permission denied: D/book.mdx"
  "a-w:book.dbt|memo-set T 1 pic IN|2|shelvix-dbf: permission denied: D/book.dbt"
  "a-r:book.dbt|memo-get T 1 pic OUT|2|shelvix-dbf: permission denied: D/book.dbt"
)
printf 'picture' >"$work/in.bin"
chmod a+r "$work/in.bin"
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r takes line want message <<<"$c"
  d="$work/c$n"
  n=$((n + 1))
  "$tool" init "$d" >/dev/null
  "$tool" append "$d/book.dbf" --set title=Dune --set isbn=1 --set pic=sand >/dev/null
  chmod -R a+rwX "$d"
  for t in $takes; do chmod "${t%%:*}" "$d/${t#*:}"; done
  before="$(md5sum "$d"/book.* 2>&1)"
  read -ra words <<<"$line"
  args=()
  for w in "${words[@]}"; do
    case "$w" in
      T) args+=("$d/book.dbf") ;;
      IN) args+=("$work/in.bin") ;;
      OUT) args+=("$work/out$n.bin") ;;
      *) args+=("$w") ;;
    esac
  done
  "${as_user[@]}" "$tool" "${args[@]}" >"$work/.out" 2>"$work/.err"
  code=$?
  label="${takes} ${words[0]}"
  check_eq "$label: exit code" "$want" "$code"
  check_contains "$label: names the file" "${message//D\//$d/}" "$(cat "$work/.out" "$work/.err")"
  check_eq "$label: files as before" "$before" "$(md5sum "$d"/book.* 2>&1)"
  chmod -R u+rwX "$d"
done

finish
