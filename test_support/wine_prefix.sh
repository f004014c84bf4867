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

# A Wine test's whole stage: the X display in SHELVIX_DISPLAY when set, else a
# desktop of its own (test_support/x_desktop.sh, sourced by the caller), and a
# fresh prefix; both end when the script exits (this sets its EXIT trap).
#   start_wine_session "$work/prefix" [WxH]
start_wine_session() {
  if [ -n "${SHELVIX_DISPLAY:-}" ]; then
    export DISPLAY="$SHELVIX_DISPLAY"
  else
    start_x_desktop "${2:-1024x768}" || return 1
  fi
  trap end_wine_session EXIT
  make_wine_prefix "$1"
}

end_wine_session() {
  end_wine_prefix
  [ -n "${SHELVIX_DISPLAY:-}" ] || stop_x_desktop
}
