#!/usr/bin/env bash
# Sidekick page benchmark: in ROUNDS fresh processes on the fake engine
# (offscreen display):
#  - 200 drag steps of the docked panel's divider with a chat of 1,000 lines
#    docked, each from the pointer's move to the panel laid out and repainted,
#    against a QSplitter holding the same page and a panel on the same chat,
#    moved by the same widths (the floor). Targets: each step within 16.7 ms
#    and the median at most 2 times the floor's.
#  - the "Sidekick" settings tab shown while both local model servers take the
#    connection and never answer (each refresh gives up after 5 seconds on the
#    pool): the longest gap of a 1 ms GUI-thread timer until both refreshes are
#    over. Target: no wait on the 5-second limit (the longest gap far below
#    it: at most 500 ms on a loaded machine; one 60 Hz frame when quiet).
# Medians over the rounds. Writes bench/results/sidekick-page.md.
#
#   bash bench/run-sidekick-page.sh                       # 3 processes
#   ROUNDS=5 KELVO_BENCH_BUILD=build/release KELVO_BENCH_PREBUILT=1 bash bench/run-sidekick-page.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-relwithdebinfo}
. "$repo/bench/lib.sh"
rounds=${ROUNDS:-3}
results=$repo/bench/results/sidekick-page.md

# Optimised with symbols, so that a profile of a missed target can be read.
BUILD_TYPE=RelWithDebInfo build_release kelvo_sidekick_page_bench
bench=$build/bench/sidekick/kelvo_sidekick_page_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-sidekick-page-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

load_before=$(load_average)
keys=(drag_median_ms drag_worst_ms floor_median_ms floor_worst_ms drag_ratio width_after pane_show_ms pane_refresh_ms pane_longest_stall_ms peak_mb)
declare -A all
for r in $(seq "$rounds"); do
  home=$work/home-$r
  mkdir -p "$home"
  line=$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    QT_QPA_PLATFORM=offscreen "$bench")
  echo "   $line"
  for key in "${keys[@]}"; do all[$key]+="$(field "$key") "; done
done
load_after=$(load_average)

declare -A m
for key in "${keys[@]}"; do m[$key]=$(median_decimal <<<"${all[$key]}"); done

{
  echo "# Sidekick page benchmark"
  echo
  echo "Command: \`bash bench/run-sidekick-page.sh\` (ROUNDS=$rounds), $(date -u +%Y-%m-%d); RelWithDebInfo build,"
  echo "QT_QPA_PLATFORM=offscreen, the fake engine; each round a fresh process."
  echo
  machine_lines "homes" "$work"
  echo "Load average before / after: $load_before / $load_after."
  echo
  echo "| measure | median of the rounds | target |"
  echo "|---|---|---|"
  echo "| divider drag step, 1,000-line chat docked: move to panel repainted, median | ${m[drag_median_ms]} ms | |"
  echo "| divider drag step, worst of 200 | ${m[drag_worst_ms]} ms | within 16.7 ms: $(verdict "${m[drag_worst_ms]}" 16.7) |"
  echo "| floor: QSplitter moving the same widgets, median / worst | ${m[floor_median_ms]} / ${m[floor_worst_ms]} ms | |"
  echo "| drag step ÷ floor (medians) | ${m[drag_ratio]} | at most 2: $(verdict "${m[drag_ratio]}" 2) |"
  echo "| panel width after the drag (400 + 200 × 1.5) | ${m[width_after]} | 700 |"
  echo "| settings tab made and shown, both local servers hanging | ${m[pane_show_ms]} ms | |"
  echo "| longest GUI-thread gap until both refreshes gave up (${m[pane_refresh_ms]} ms) | ${m[pane_longest_stall_ms]} ms | no wait on the 5,000 ms limit (at most 500 ms): $(verdict "${m[pane_longest_stall_ms]}" 500); one frame (16.7 ms): $(verdict "${m[pane_longest_stall_ms]}" 16.7) |"
  echo "| peak resident memory | ${m[peak_mb]} MiB | |"
  echo
  echo "Per round (ms), drag median/worst: ${all[drag_median_ms]}/ ${all[drag_worst_ms]}; floor: ${all[floor_median_ms]};"
  echo "longest stall: ${all[pane_longest_stall_ms]}."
} >"$results"
cat "$results"
