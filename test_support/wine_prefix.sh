# A fresh 64-bit Wine prefix for one test run, so that no test shares a
# wineserver (and its desktop process) with another. Sourced by bash scripts:
#
#   source test_support/wine_prefix.sh
#   make_wine_prefix "$work/prefix"   # exports WINEPREFIX and friends, boots it
#   "$wine" some.exe                  # $wine is the 64-bit loader
#   end_wine_prefix                   # from the script's own EXIT trap
#
# Mono, Gecko and the menu builder are kept out: they add minutes to the boot
# and write files a prefix snapshot would then have to ignore.
wine=/usr/lib/wine/wine64

make_wine_prefix() {
  export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  rm -rf "$WINEPREFIX"
  "$wine" wineboot -u </dev/null >"$WINEPREFIX.boot.log" 2>&1
  wineserver -w
}

end_wine_prefix() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  return 0
}
