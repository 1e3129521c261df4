#!/bin/sh
# fuzz_replay PROGRAM: a seismic fuzz target run to its end leaves no
# per-process scratch folder behind.
"$1" seg2 >/dev/null &
pid=$!
wait "$pid" || exit 1
for base in /dev/shm /tmp; do
  if [ -e "$base/fuzz_seismic_$pid" ]; then
    echo "left behind: $base/fuzz_seismic_$pid"
    exit 1
  fi
done
