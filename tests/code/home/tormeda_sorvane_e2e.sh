#!/usr/bin/env bash
# The real program started with SORVANE and a data file, under the test X
# server: the main window and one "Action Tool" appear by title, the file is
# opened as a project (the recent list in the settings file records it), the
# close question is answered Yes, it exits 0 and leaves no run log behind.
#   tormeda_sorvane_e2e.sh <path of Tormeda> <data file>
set -u
source "$(dirname "$0")/../app/e2e_close.sh"
program="$1"
data="$2"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && grep -v 'Gtk-WARNING\|^$' "$work/out.txt" | tail -20; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "the test needs DISPLAY (./dev test starts Xvfb)"
cp "$program" "$work/Tormeda"
cp "$data" "$work/survey.data"
(cd "$work" && exec ./Tormeda sorvane "$work/survey.data" >"$work/out.txt" 2>&1) &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tormeda$' | head -1)
[ -n "$main" ] || fail "the main window did not appear"
tool=$(timeout 30 xdotool search --sync --onlyvisible --name '^Action Tool$' | head -1)
[ -n "$tool" ] || fail "the Action Tool did not appear"
[ "$(xdotool search --onlyvisible --name '^Action Tool$' | wc -l)" = 1 ] || fail "more than one Action Tool"

close_by_question
[ "$status" = 0 ] || fail "exit status $status"
settings="$work/Tormeda.json"
[ -f "$settings" ] || fail "no settings file"
tail -c +3 "$settings" | iconv -f UTF-16LE -t UTF-8 | grep -q "survey.data" || fail "the file is not in RecentERT"
if ls "$work"/Log/*.log >/dev/null 2>&1; then fail "the run log was left behind"; fi
echo "ok"
