#!/usr/bin/env bash
# The real program under the test X server: with a fresh settings folder its
# main window appears by title, the close question is answered Yes, it exits
# 0 and leaves a UTF-16LE settings file holding "WinPosition". Without a
# display it exits non-zero with its message.
#   tormeda_e2e.sh <path of Tormeda>
set -u
source "$(dirname "$0")/e2e_close.sh"
program="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && grep -v 'Gtk-WARNING\|^$' "$work/out.txt" | tail -20; exit 1; }

# Without a display: a clear message and a failure code, before any window.
out="$(env -u DISPLAY "$program" 2>&1)" && fail "started without a display"
echo "$out" | grep -q "needs a graphical display" || fail "no display message: $out"

[ -n "${DISPLAY:-}" ] || fail "the test needs DISPLAY (./dev test starts Xvfb)"
# A copy in a fresh folder: the settings file and Log/ go beside it.
cp "$program" "$work/Tormeda"
(cd "$work" && exec ./Tormeda >"$work/out.txt" 2>&1) &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tormeda$' | head -1)
[ -n "$main" ] || fail "the main window did not appear"

# A termination request closes the window the ordinary way: the question.
close_by_question
[ "$status" = 0 ] || fail "exit status $status"
settings="$work/Tormeda.json"
[ -f "$settings" ] || fail "no settings file"
[ "$(head -c 2 "$settings" | od -An -tx1 | tr -d ' ')" = "fffe" ] || fail "settings file has no UTF-16LE mark"
tail -c +3 "$settings" | iconv -f UTF-16LE -t UTF-8 | grep -q '"WinPosition"' || fail "no WinPosition in the settings"
echo "ok"
