#!/usr/bin/env bash
# The assistant's chat list and provider menu. A thread file of 1,000 chats:
# the page's chat view shown to its chat list painted (target 100 ms, and at
# most twice a bare QListView with a plain-text delegate over the same
# titles, same run), and the list scrolled one screen at a time (target
# 16.7 ms a step). An nvm folder of 20 versions: the provider menu opened
# (target 16.7 ms, and at most twice its ten readiness checks alone). Writes
# bench/results/sidekick-lists.md.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
build_release kelvo_sidekick_lists_bench
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.local/share" "$home/.config"

load_before=$(load_average)
line=$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
  TZ=UTC QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu \
  "$build/bench/sidekick_lists/kelvo_sidekick_lists_bench" 2>/dev/null | grep chats=)
load_after=$(load_average)

page50=$(field page_p50_us); page99=$(field page_p99_us); cold=$(field page_cold_us)
list50=$(field list_p50_us); list99=$(field list_p99_us)
floor50=$(field floor_p50_us); floor99=$(field floor_p99_us); floorcold=$(field floor_cold_us)
scroll50=$(field scroll_p50_us); scroll99=$(field scroll_p99_us)
menu50=$(field menu_p50_us); menu99=$(field menu_p99_us)
checks50=$(field checks_p50_us); checks99=$(field checks_p99_us)
{
  echo "# Sidekick chat list and provider menu benchmark"
  echo
  echo "Command: \`bash bench/run-sidekick-lists.sh\` (${build_type:-Release} build), $(date -u +%Y-%m-%d)."
  machine_lines "the scratch home" "$home"
  echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
  echo
  echo "| measure | figure | target | verdict |"
  echo "|---|---|---|---|"
  echo "| 1,000 chats: the page shown to its list painted, p99 of 30 | $(ms "$page99") ms (p50 $(ms "$page50") ms) | 100 ms | $(verdict "$page99" 100000) |"
  echo "| the same, the first show of the process | $(ms "$cold") ms (floor $(ms "$floorcold") ms) | 100 ms | $(verdict "$cold" 100000) |"
  echo "| against the bare list view (p50) | floor $(ms "$floor50") ms; ratio $(ratio "$page50" "$floor50") | at most 2 | $(verdict "$page50" "$(( floor50 * 2 ))") |"
  echo "| against the bare list view (p99) | floor $(ms "$floor99") ms; ratio $(ratio "$page99" "$floor99") | at most 2 | $(verdict "$page99" "$(( floor99 * 2 ))") |"
  echo "| the chat list alone made, shown and painted, against the bare list view (p50 / p99) | $(ms "$list50") / $(ms "$list99") ms; ratio $(ratio "$list50" "$floor50") / $(ratio "$list99" "$floor99") | (for the page's share) | - |"
  echo "| one screen scrolled and painted, p99 | $(ms "$scroll99") ms (p50 $(ms "$scroll50") ms) | 16.7 ms | $(verdict "$scroll99" 16700) |"
  echo "| provider menu opened, 20 nvm versions, p99 of 60 | $(ms "$menu99") ms (p50 $(ms "$menu50") ms) | 16.7 ms | $(verdict "$menu99" 16700) |"
  echo "| against its ten readiness checks (p50) | checks $(ms "$checks50") ms; ratio $(ratio "$menu50" "$checks50") | at most 2 | $(verdict "$menu50" "$(( checks50 * 2 ))") |"
  echo "| against its ten readiness checks (p99) | checks $(ms "$checks99") ms; ratio $(ratio "$menu99" "$checks99") | at most 2 | $(verdict "$menu99" "$(( checks99 * 2 ))") |"
  echo
  echo '```'
  echo "$line"
  echo '```'
} >"$repo/bench/results/sidekick-lists.md"
cat "$repo/bench/results/sidekick-lists.md"
