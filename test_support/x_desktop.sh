# A desktop for driving programs from outside: Xvfb on the first free display
# from :91 up, and openbox as its window manager (focus, captions, close boxes
# behave as on a real desktop). Sourced by bash scripts:
#
#   source test_support/x_desktop.sh
#   start_x_desktop 1280x1024      # exports DISPLAY; sets xvfb_pid, openbox_pid
#   ...
#   stop_x_desktop                 # call it from the script's own EXIT trap
start_x_desktop() {
  local size="${1:-1280x1024}" n
  display=""
  for n in $(seq 91 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "x_desktop: no free X display from :91 to :199" >&2; return 1; }
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  openbox_pid=$!
  sleep 1
}

stop_x_desktop() {
  kill "${openbox_pid:-}" "${xvfb_pid:-}" 2>/dev/null
  wait 2>/dev/null
}

# Gives window $1 the keyboard as a person would: Wine passes keys on only after
# a click in the window, made here on its caption, which presses nothing.
click_caption() {
  xdotool windowactivate --sync "$1" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 4)) click 1
  sleep 0.3
}

# Waits until a window named exactly $1 shows (up to ~$2 tenths of a second).
wait_window() {
  for _ in $(seq "${2:-100}"); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
