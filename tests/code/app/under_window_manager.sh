#!/usr/bin/env bash
# Runs a display test program on an X server of its own with openbox
# managing it, so that the program meets a real window manager and no other
# test's windows:
#   under_window_manager.sh <test program> [its arguments...]
set -u
source "$(dirname "$0")/e2e_window_manager.sh"
work="$(mktemp -d)"
xvfb="" manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_window_manager
"$@"
status=$?
trap - EXIT
cleanup
exit "$status"
