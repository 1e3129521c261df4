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
"$BIN/Brelith64" RUNSCRIPT demo_script.txt > console.txt
code=$?
grep -v -E '^(FME|IPT|IDP|PRG):' console.txt | tr -d '\r' | tail -n 25
set -e
echo "== exit code $code"
for f in out/ProcessingLog.txt out/electrodes.json; do
  if [ -f "$f" ]; then
    echo "== $RUN/$f (first lines)"
    head -n 12 "$f" | tr -d '\r'
  fi
done
if [ -f out/sensitivity_result.data ]; then
  echo "== sensitivity"
  echo "project with the sensitivity column of every model cell: $RUN/out/sensitivity_result.data"
fi
if [ -f out/inversion_result.data ]; then
  echo "== inversion summary"
  # The solver's misfit carries the robust reweighting of its data weights;
  # whether the data are fitted within their noise is read from the plain
  # chi-square of the result project (each datum weighted by its own error).
  "$BIN/fit_chi_square" out/inversion_result.data > fit_chi_square.txt || true
  tr -d '\r' < console.txt | awk '
    # fit_chi_square.txt first: "<kind> <chi-square> <data count>".
    FILENAME != "-" { chi[$1] = $2; chi_n[$1] = $3; next }
    # Kinds in the order they ran (awk visits "for (k in a)" in no set order).
    /Resistivity Inversion Started/ { kind = "resistivity"; if (!(kind in seen)) { seen[kind] = 1; order[++kinds] = kind } }
    /IP Inversion Started/ { kind = "IP"; if (!(kind in seen)) { seen[kind] = 1; order[++kinds] = kind } }
    /Initial Resid=/ { first[kind] = $NF }
    /Completed Iteration/ { iters[kind] = $NF }
    /Data Resid=/ { last[kind] = $NF }
    /quadrupoles removed/ { n = $(NF-2); sub(/.*\//, "", n) }
    END {
      for (i = 1; i <= kinds; ++i) if ((k = order[i]) in iters) {
        printf "%s inversion: %d iterations, weighted misfit %s -> %s (%s data)", k, iters[k], first[k], last[k], n
        if ((k in chi) && chi_n[k] > 0) {
          ratio = chi[k] / chi_n[k]
          printf "; plain chi-square %.2f over %d data = %.2f: %s\n", chi[k], chi_n[k], ratio,
                 ratio <= 1.2 ? "fitted within the noise" : "not fitted within the noise (above 1.2)"
        } else {
          printf "; plain chi-square not computed\n"
        }
      }
    }' fit_chi_square.txt -
  echo "result project (models and calculated data): $RUN/out/inversion_result.data"
  echo "final model (mesh file, binary): $RUN/out/inversion_model.vwer"
  echo "per-iteration projects and models: $(ls "$RUN"/survey/inversion_*_Iter_* 2>/dev/null | tr '\n' ' ')"
  echo "solver output: $RUN/console.txt, log: $RUN/out/ProcessingLog.txt"
fi
exit "$code"
