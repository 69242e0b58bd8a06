#!/usr/bin/env bash
# The command palette typing a 30-character sentence over 17 junk categories
# of 100,000 items with 300 apps in ~/Applications: each key's filter,
# suggestion, rows and one paint at p50 and p99 (target 16.7 ms at p99 and at
# most twice the floor's p99, same run: a bare QLineEdit picking the same
# rows by the palette's rule, row cap included, over the same texts, shown in
# a QListView; each key's row count must match), and resident memory before
# and after 1,000 more keys (target under 1 MiB of growth). Writes
# bench/results/palette.md.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
build_release kelvo_palette_bench
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.local/share" "$home/.config"

load_before=$(load_average)
line=$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
  QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu \
  "$build/bench/palette/kelvo_palette_bench" 2>/dev/null | grep items=)
load_after=$(load_average)

p50=$(field palette_p50_us); p99=$(field palette_p99_us)
floor50=$(field floor_p50_us); floor99=$(field floor_p99_us)
growth=$(( $(field rss_after_kib) - $(field rss_before_kib) ))
{
  echo "# Command palette typing benchmark"
  echo
  echo "Command: \`bash bench/run-palette.sh\` (${build_type:-Release} build), $(date -u +%Y-%m-%d)."
  machine_lines "the scratch home" "$home"
  echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
  echo
  echo "| measure | figure | target | verdict |"
  echo "|---|---|---|---|"
  echo "| one key: filter, suggestion, rows, one paint, p99 | $(ms "$p99") ms (p50 $(ms "$p50") ms) | 16.7 ms | $(verdict "$p99" 16700) |"
  echo "| the same against the floor's p99 (the same rows in a bare line edit and list) | floor $(ms "$floor99") ms (p50 $(ms "$floor50") ms); ratio $(ratio "$p99" "$floor99") | at most 2 | $(verdict "$p99" "$(( floor99 * 2 ))") |"
  echo "| each key's row count, palette and floor | $([ "$(field rows_alike)" = yes ] && echo alike || echo DIFFERENT) | alike | $([ "$(field rows_alike)" = yes ] && echo met || echo "NOT met") |"
  echo "| resident memory growth over 1,000 keys | $growth KiB | under 1,024 KiB | $(verdict "$growth" 1023) |"
  echo
  echo '```'
  echo "$line"
  echo '```'
} >"$repo/bench/results/palette.md"
cat "$repo/bench/results/palette.md"
