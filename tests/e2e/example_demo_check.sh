#!/usr/bin/env bash
# Runs the demo (example_demo_check.sh <folder of Brelith64>) and checks what
# its summary says of the fit: for each inversion, the plain chi-square of
# the result project as fit_chi_square computes it, that figure over its
# data count, and "fitted within the noise" only when that is at most 1.2.
# fit_chi_square itself is checked against the solver: after the first
# iteration (before any robust reweighting) the solver's "Data Resid=" is
# the plain chi-square of that iteration's saved project.
set -uo pipefail
BIN="$(cd "${1:?usage: example_demo_check.sh <bin-dir>}" && pwd)"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RUN="$(dirname "$BIN")/demo"
out="$("$HERE/../../examples/run_demo.sh" "$BIN")"
code=$?
printf '%s\n' "$out"
[ "$code" = 0 ] || { echo "FAILED: the demo ended with exit code $code"; exit 1; }
fail=0
bad() { echo "FAILED: $*"; fail=1; }

# The first "Data Resid=" of each inversion.
first_resid() {  # first_resid <Resistivity|IP>
  tr -d '\r' < "$RUN/console.txt" | awk -v k="$1 Inversion Started" '
    index($0, k) { on = 1 } on && /Data Resid=/ { print $NF; exit }'
}

for kind in resistivity IP; do
  case $kind in resistivity) tag=Rho started=Resistivity ;; IP) tag=IP started=IP ;; esac
  line="$(printf '%s\n' "$out" | grep "^$kind inversion: ")" || { bad "no summary line for $kind"; continue; }
  read -r chi n < <("$BIN/fit_chi_square" "$RUN/out/inversion_result.data" | awk -v k=$kind '$1 == k { print $2, $3 }')
  [ -n "${chi:-}" ] || { bad "fit_chi_square gives no $kind figure"; continue; }
  want="$(awk -v c="$chi" -v n="$n" 'BEGIN {
    r = c / n
    printf "plain chi-square %.2f over %d data = %.2f: %s", c, n, r,
           r <= 1.2 ? "fitted within the noise" : "not fitted within the noise (above 1.2)" }')"
  case "$line" in *"; $want") ;; *) bad "$kind summary: '$line', expected it to end in '$want'" ;; esac
  if [[ "$line" == *"fitted within the noise"* && "$line" != *"not fitted"* ]]; then
    awk -v c="$chi" -v n="$n" 'BEGIN { exit !(c / n <= 1.2) }' || bad "$kind: claims a fit at chi-square/N above 1.2"
  fi
  iter1="$("$BIN/fit_chi_square" "$RUN/survey/inversion_${tag}_Iter_1.data" | awk -v k=$kind '$1 == k { print $2 }')"
  resid="$(first_resid $started)"
  awk -v a="${iter1:-0}" -v b="${resid:-0}" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(b > 0 && d <= 1e-6 * b) }' ||
    bad "$kind: fit_chi_square of iteration 1 gives '${iter1:-}', the solver's first Data Resid= is '${resid:-}'"
done
printf '%s\n' "$out" | grep -q "below the data count" && bad "the summary still reads the weighted misfit as the fit"
exit $fail
