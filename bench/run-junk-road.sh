#!/usr/bin/env bash
# Junk road benchmark: a category of 20,000 items opened and painted, and one
# screen scrolled and painted, each against a plain QTreeView over the same
# rows (the floor); a review sheet of 10,000 entries in 30 groups built and
# painted. Offscreen Qt. Writes bench/results/junk-road.md.
#
#   bash bench/run-junk-road.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
results=$repo/bench/results/junk-road.md

build_release kelvo-junk-road-bench
json=$(mktemp)
trap 'rm -f "$json"' EXIT
load_before=$(load_average)
QT_QPA_PLATFORM=offscreen "$build/bench/junk-road/kelvo-junk-road-bench" --benchmark_format=json \
  --benchmark_min_time=0.5 >"$json"
load_after=$(load_average)

ms() { python3 -c "import json,sys; b={x['name']:x for x in json.load(open('$json'))['benchmarks']}; print(f\"{b['$1']['real_time']:.2f}\")"; }
open_ms=$(ms BM_CleanupOpenAndPaint)
open_floor=$(ms BM_FloorTreeOpenAndPaint)
scroll_ms=$(ms BM_CleanupScrollScreen)
scroll_floor=$(ms BM_FloorTreeScrollScreen)
sheet_ms=$(ms BM_ReviewSheetOpen)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

{
  echo "# Junk road benchmark"
  echo
  echo "Command: \`bash bench/run-junk-road.sh\`, $(date -u +%Y-%m-%d). Offscreen Qt, a 1000 × 700 page."
  echo
  machine_lines "build" "$build"
  echo "Load average before / after: $load_before / $load_after."
  echo
  echo "| measure | Kelvo | plain QTreeView | ratio |"
  echo "|---|---|---|---|"
  echo "| open a category of 20,000 items and paint one screen | $open_ms ms | $open_floor ms | $(ratio "$open_ms" "$open_floor") |"
  echo "| scroll one screen and paint it | $scroll_ms ms | $scroll_floor ms | $(ratio "$scroll_ms" "$scroll_floor") |"
  echo "| open a review sheet of 10,000 entries in 30 groups | $sheet_ms ms | | |"
  echo
  echo "Targets: open within 16.7 ms: $(verdict "$open_ms" 16.7), at most twice the floor: $(verdict "$(ratio "$open_ms" "$open_floor")" 2);"
  echo "scroll within 16.7 ms: $(verdict "$scroll_ms" 16.7), at most twice the floor: $(verdict "$(ratio "$scroll_ms" "$scroll_floor")" 2);"
  echo "review sheet within 100 ms: $(verdict "$sheet_ms" 100)."
} >"$results"
cat "$results"
