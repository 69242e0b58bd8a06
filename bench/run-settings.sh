#!/usr/bin/env bash
# Settings benchmark: in ROUNDS fresh processes on the fake engine (offscreen
# display), opening the settings window (the picker of 15 cards included) up
# to its first paint, and a click on every theme card with the main and
# settings windows open up to both windows repainted: first choices derive
# the theme's tokens, two more rounds take them from the cache. The floor is
# a plain repaint of the same two windows right after each choice; the ratio
# is the median of each choice over the floor right after it, which holds
# better than wall times on a loaded machine. Medians over the rounds'
# medians; the main thread's processor time beside each.
# Targets: a choice at most 50 ms and at most 3 times the floor; opening
# within 150 ms. Writes bench/results/settings.md.
#
#   bash bench/run-settings.sh                       # 5 processes
#   ROUNDS=9 KELVO_BENCH_BUILD=build/dev bash bench/run-settings.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-relwithdebinfo}
. "$repo/bench/lib.sh"
rounds=${ROUNDS:-5}
results=$repo/bench/results/settings.md

# Optimised with symbols, so that a profile of a missed target can be read.
BUILD_TYPE=RelWithDebInfo build_release kelvo_settings_bench
bench=$build/bench/settings/kelvo_settings_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-settings-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

load_before=$(load_average)
keys=(open_ms open_cpu_ms first_ms first_cpu_ms first_ratio cached_ms cached_cpu_ms cached_ratio floor_ms floor_cpu_ms)
declare -A all
for r in $(seq "$rounds"); do
  home=$work/home-$r
  mkdir -p "$home"
  line=$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    QT_QPA_PLATFORM=offscreen "$bench")
  echo "   $line"
  for key in "${keys[@]}"; do all[$key]+="$(field "$key") "; done
  cards=$(field cards)
done
load_after=$(load_average)

# Medians of decimal figures.
declare -A m
for key in "${keys[@]}"; do m[$key]=$(median_decimal <<<"${all[$key]}"); done

{
  echo "# Settings benchmark"
  echo
  echo "Command: \`bash bench/run-settings.sh\` (ROUNDS=$rounds), $(date -u +%Y-%m-%d); RelWithDebInfo build,"
  echo "QT_QPA_PLATFORM=offscreen, the fake engine; each round a fresh process."
  echo
  machine_lines "homes" "$work"
  echo "Load average before / after: $load_before / $load_after."
  echo
  echo "| measure | wall, median | main thread's processor time | ÷ floor right after | target |"
  echo "|---|---|---|---|---|"
  echo "| choosing a theme, first time (its tokens derived), click to both windows repainted | ${m[first_ms]} ms | ${m[first_cpu_ms]} ms | ${m[first_ratio]} | at most 50 ms and 3 times: $(verdict "${m[first_ms]}" 50) / $(verdict "${m[first_ratio]}" 3) |"
  echo "| choosing a theme again (tokens from the cache) | ${m[cached_ms]} ms | ${m[cached_cpu_ms]} ms | ${m[cached_ratio]} | at most 50 ms and 3 times: $(verdict "${m[cached_ms]}" 50) / $(verdict "${m[cached_ratio]}" 3) |"
  echo "| floor: \`update()\` of both windows, up to both repainted | ${m[floor_ms]} ms | ${m[floor_cpu_ms]} ms | | |"
  echo "| opening the settings window ($cards theme cards), command to first paint | ${m[open_ms]} ms | ${m[open_cpu_ms]} ms | | within 150 ms: $(verdict "${m[open_ms]}" 150) |"
  echo
  echo "Per round (ms; ratios), open: ${all[open_ms]}; first: ${all[first_ms]}(${all[first_ratio]}); cached:"
  echo "${all[cached_ms]}(${all[cached_ratio]}); floor: ${all[floor_ms]}."
} >"$results"
cat "$results"
