#!/usr/bin/env bash
# The real program under a real window manager (openbox, on an X server of
# this test's own, so that no other display test meets the manager): from a
# settings file with a normal 1000 x 700 window, three plain starts and
# closes leave "WinPosition", "Size3D" and "SizeInfo" exactly as they were;
# twice, a window maximised and closed stores its normal size, opens
# maximised, and un-maximised comes back at that size with its panes.
#   tormeda_window_manager_e2e.sh <path of Tormeda>
set -u
source "$(dirname "$0")/e2e_close.sh"
source "$(dirname "$0")/e2e_window_manager.sh"
program="$1"
work="$(mktemp -d)"
pid="" xvfb="" manager=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && grep -v 'Gtk-WARNING\|^$' "$work/out.txt" | tail -20; exit 1; }

start_window_manager

cp "$program" "$work/Tormeda"
settings="$work/Tormeda.json"
printf '{\r\n\t"WinPosition": [100, 100, 1000, 700],\r\n\t"WinMaximized": false,\r\n\t"Size3D": 560,\r\n\t"SizeInfo": 306\r\n}\r\n' \
  >"$settings"

# The value of one key of the settings file the program wrote (UTF-16LE),
# a list as its numbers separated by spaces.
setting() {
  tail -c +3 "$settings" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r\n\t ' |
    sed -n "s/.*\"$1\":\(\[[^]]*\]\|[^,}]*\).*/\1/p" | tr -d '[]' | tr ',' ' '
}
size() { setting WinPosition | cut -d' ' -f3-; }

# The shown window of the program with that title. The search alone also
# offers a window without any name (the splash screen as it opens): the
# title is read back.
window_titled() {
  local w
  for _ in $(seq 1 300); do
    for w in $(xdotool search --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
    done
    sleep 0.1
  done
}

start() {
  (cd "$work" && exec ./Tormeda >"$work/out.txt" 2>&1) &
  pid=$!
  main=$(window_titled Tormeda)
  [ -n "$main" ] || fail "the main window did not appear"
  # Started: the Home node has opened its tool list (which stays open).
  [ -n "$(window_titled "Action Tool")" ] || fail "no Action Tool"
}

width() { xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
# Waits until the window's width w passes the test, e.g. '[ $w -eq 1920 ]'.
wait_width() {
  local w
  for _ in $(seq 1 100); do
    w=$(width)
    [ -n "$w" ] && eval "$1" && return 0
    sleep 0.05
  done
  fail "the window stayed $(xdotool getwindowgeometry "$main" | grep Geometry) (wanted $1)"
}
maximise() { wmctrl -i -r "$main" -b "$1,maximized_vert,maximized_horz"; }
# As the window's close button does.
close() {
  wmctrl -i -c "$main"
  answer_close_question
  [ "$status" = 0 ] || fail "exit status $status"
}
expect() {  # expect <key> <value> <when>
  [ "$(setting "$1")" = "$2" ] || fail "$3: \"$1\" is \"$(setting "$1")\", not \"$2\""
}

for round in 1 2 3; do
  start
  close
  [ "$(size)" = "1000 700" ] || fail "plain start $round: \"WinPosition\" is $(setting WinPosition)"
  expect WinMaximized false "plain start $round"
  expect Size3D 560 "plain start $round"
  expect SizeInfo 306 "plain start $round"
done

for round in 1 2; do
  start
  maximise add
  wait_width '[ $w -eq 1920 ]'
  close
  [ "$(size)" = "1000 700" ] || fail "maximised, round $round: \"WinPosition\" is $(setting WinPosition)"
  expect WinMaximized true "maximised, round $round"
  start
  wait_width '[ $w -eq 1920 ]'
  maximise remove
  wait_width '[ $w -gt 900 ] && [ $w -le 1000 ]'
  close
  [ "$(size)" = "1000 700" ] || fail "restored, round $round: \"WinPosition\" is $(setting WinPosition)"
  expect WinMaximized false "restored, round $round"
  expect Size3D 560 "restored, round $round"
  expect SizeInfo 306 "restored, round $round"
done
echo "ok"
