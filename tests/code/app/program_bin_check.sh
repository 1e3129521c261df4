#!/usr/bin/env bash
# What the demo builds (only the targets Brelith64 and Tormeda) leaves the
# same bin/ as the whole build, test and benchmark programs aside: every
# output the build writes under bin/, unless it is made from tests/ or
# bench/, is in the build graph of those two targets. Asks ninja only (no
# build).
#   program_bin_check.sh <ninja> <build folder>
set -u
ninja="$1"
build="$2"
cd "$build" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

all="$("$ninja" -t targets all)" || fail "ninja -t targets failed"
# Every file the two targets need, as the nodes of their build graph.
graph="$("$ninja" -t graph Brelith64 Tormeda)" || fail "ninja -t graph failed"
demo="$(sed -n 's|.*label="\(bin/[^"]*\)".*|\1|p' <<<"$graph")"

missing=()
while IFS= read -r out; do
  # The first input of an output: a test's or benchmark's object file for
  # their programs.
  first="$("$ninja" -t query "$out" | sed -n '3p' | sed 's/^ *//')"
  case "$first" in tests/* | bench/*) continue ;; esac
  grep -qxF "$out" <<<"$demo" || missing+=("$out")
done < <(sed -n 's|^\(bin/[^:]*\): .*|\1|p' <<<"$all")

((${#missing[@]} == 0)) || fail "built by the whole build but not with Brelith64 Tormeda: ${missing[*]}"
grep -q '^bin/Colormap/.*\.lut$' <<<"$demo" || fail "no colour map in the build graph of Tormeda"
echo "ok"
