# Sourced by the end-to-end scripts of the real program. close_by_question
# sends a termination request to $pid (whose main window is $main), finds
# the close question (a window of the process titled "Message", 20 to 300
# pixels high), answers Yes (its default button) and waits for the end; the exit
# status lands in $status and $pid is emptied. Calls fail() on the way.
# answer_close_question does the same after a close asked for otherwise
# (the window manager's close button).
close_by_question() {
  kill -TERM "$pid"
  answer_close_question
}

answer_close_question() {
  local dialog="" w height
  for _ in $(seq 1 100); do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Message$' 2>/dev/null); do
      [ "$w" = "$main" ] && continue
      height=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
      [ -n "$height" ] && [ "$height" -gt 20 ] && [ "$height" -lt 300 ] && dialog="$w"
    done
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no close question"
  kill -0 "$pid" 2>/dev/null || fail "closed without asking"
  # Return goes to whichever window holds the focus (the Action Tool, when
  # it took it back): sent only once the question holds it.
  local focused=""
  for _ in $(seq 1 50); do
    xdotool windowfocus "$dialog" 2>/dev/null
    sleep 0.1
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; then focused=1; break; fi
  done
  [ -n "$focused" ] || fail "the close question never took the focus"
  xdotool key Return
  # A loaded machine can take many seconds to tear the scene down: the wait
  # ends as soon as the process does.
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running after Yes"
  wait "$pid"
  status=$?
  pid=""
}
