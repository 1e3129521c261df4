#!/usr/bin/env bash
# Runs the solver on the example survey: run_demo.sh <folder of Brelith64>.
# Works in build/demo next to that folder so the source tree stays clean.
set -euo pipefail
BIN="$(cd "${1:?usage: run_demo.sh <bin-dir>}" && pwd)"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RUN="$(dirname "$BIN")/demo"
rm -rf "$RUN"
mkdir -p "$RUN"
cp -r "$HERE/survey" "$HERE/demo_script.txt" "$RUN/"
cd "$RUN"
echo "== running Brelith64 in $RUN"
set +e
"$BIN/Brelith64" RUNSCRIPT demo_script.txt
code=$?
set -e
echo "== exit code $code"
for f in out/ProcessingLog.txt out/electrodes.json; do
  if [ -f "$f" ]; then
    echo "== $RUN/$f (first lines)"
    head -n 12 "$f" | tr -d '\r'
  fi
done
exit "$code"
