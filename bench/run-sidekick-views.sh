#!/usr/bin/env bash
# The assistant's transcript: a chat of 1,000 messages opened (target 100 ms),
# one message appended and scrolled to, and one screen scrolled (each 16.7 ms
# and at most twice a QListView with a plain-text delegate over the same
# texts, same run), the view's memory (60 MiB); the last reply replaced 500
# times up to 20 KB (each update 4 ms and at most twice
# QTextDocument::setPlainText of it, laid out and painted in a widget of the
# panel's size; also each side's processor time on the GUI thread, which a
# busy machine's waits for a processor leave out); a 50 KB reply parsed and
# laid out
# (10 ms), the parse alone at most 3 times md4c-html's md_html; a reply of a
# 20,000-row table made and let go (each at most twice the same rows as
# bullets). Writes
# bench/results/sidekick-views.md.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
build_release kelvo_sidekick_views_bench
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.local/share" "$home/.config"

load_before=$(load_average)
line=$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
  QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu \
  "$build/bench/sidekick_views/kelvo_sidekick_views_bench" 2>/dev/null | grep messages=)
load_after=$(load_average)

row() {  # what, ours (us), floor (us), absolute target (us), ratio target
  local ours=$2 floor=$3
  echo "| $1 | $(ms "$ours") ms | $(ms "$4") ms: $(verdict "$ours" "$4") | $(ms "$floor") ms; ratio $(ratio "$ours" "$floor") | $5: $(awk -v a="$ours" -v b="$floor" -v r="$5" 'BEGIN { print (a <= b * r) ? "met" : "NOT met" }') |"
}
{
  echo "# Assistant transcript benchmark"
  echo
  echo "Command: \`bash bench/run-sidekick-views.sh\` (${build_type:-Release} build), $(date -u +%Y-%m-%d)."
  machine_lines "the scratch home" "$home"
  echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
  echo
  echo "| measure | figure | target | floor | ratio target |"
  echo "|---|---|---|---|---|"
  echo "| 1,000 messages opened to the first paint | $(ms "$(field open_us)") ms | 100 ms: $(verdict "$(field open_us)" 100000) | QListView $(ms "$(field floor_open_us)") ms | - |"
  row "one message appended and scrolled to, painted (max of 30)" "$(field append_max_us)" "$(field floor_append_max_us)" 16700 2
  row "the same, median" "$(field append_p50_us)" "$(field floor_append_p50_us)" 16700 2
  row "one screen scrolled, painted, p99" "$(field scroll_p99_us)" "$(field floor_scroll_p99_us)" 16700 2
  row "the same, median" "$(field scroll_p50_us)" "$(field floor_scroll_p50_us)" 16700 2
  echo "| the view's resident memory, opened / scrolled to the top | $(field rss_open_mib) / $(field rss_scrolled_mib) MiB | 60 MiB: $(verdict "$(field rss_scrolled_mib)" 60) | - | - |"
  row "a streamed reply's update up to 20 KB, p99" "$(field update_p99_us)" "$(field plain_p99_us)" 4000 2
  row "the same, median" "$(field update_p50_us)" "$(field plain_p50_us)" 4000 2
  row "the same in the GUI thread's processor time, p99 (what a busy machine's waits leave out)" "$(field update_cpu_p99_us)" "$(field plain_cpu_p99_us)" 4000 2
  echo "| a 50 KB reply parsed and laid out | $(ms "$(field parse_layout_us)") ms | 10 ms: $(verdict "$(field parse_layout_us)" 10000) | - | - |"
  echo "| its parse alone (blocks and inline runs) | $(ms "$(field parse_us)") ms | - | md_html $(ms "$(field html_us)") ms; ratio $(ratio "$(field parse_us)" "$(field html_us)") | 3: $(awk -v a="$(field parse_us)" -v b="$(field html_us)" 'BEGIN { print (a <= b * 3) ? "met" : "NOT met" }') |"
  row "a 20,000-row table made with one screen of it" "$(field table_us)" "$(field table_bullets_us)" 1000000 2
  row "the same table let go" "$(field table_release_us)" "$(field table_bullets_release_us)" 100000 2
  echo
  echo '```'
  echo "$line"
  echo '```'
} >"$repo/bench/results/sidekick-views.md"
cat "$repo/bench/results/sidekick-views.md"
