# Sourced by the end-to-end scripts that run under a real window manager:
# start_window_manager starts Xvfb on a free display of its own and openbox
# on it, exports DISPLAY, and keeps their process ids in $xvfb and $manager
# for the caller's clean-up; $work is the caller's scratch folder. Calls
# fail() when either does not start.
start_window_manager() {
  # The server picks a free display and names it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "no X server: $(cat "$work/xvfb.txt")"
  export DISPLAY=":$(head -1 "$work/display")"
  openbox --sm-disable >"$work/openbox.txt" 2>&1 &
  manager=$!
  for _ in $(seq 1 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
  wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$work/openbox.txt")"
}
