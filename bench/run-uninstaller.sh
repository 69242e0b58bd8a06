#!/usr/bin/env bash
# The uninstaller on a generated home (300 bundles of 50 to 5,000 files in
# ~/Applications, 5,000 XDG entries): "Refresh" to done against du -s -B512
# over the bundles 8 at a time (xargs -P 8), the same run's totals, gdu -n for
# the record; the name-ordered list's first paint against its floor (the
# same apps listed, judged and dated, their rows' texts, columns and icons
# made and painted in a plain QListView of the same viewport; the rows must
# match); one app's
# leftovers and a 300-row sort switch within a
# 60 Hz frame, the switch against a plain QListView's (same names, same
# viewport, sorted, laid out and painted alike); memory above the idle app.
# Three runs, medians. Writes bench/results/uninstaller.md.
#
# KELVO_UNINSTALL_HOME: where the home is written (kept for the next run);
# default /tmp/kelvo-uninstall-home.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
home=${KELVO_UNINSTALL_HOME:-/tmp/kelvo-uninstall-home}
. "$repo/bench/lib.sh"
build_release kelvo_uninstaller_bench
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
python3 "$repo/bench/uninstaller/make_home.py" "$home"
rm -rf "$home/.kelvo-bench-data"

load_before=$(load_average)
# Warm the cache alike for both: one du first.
du -s -B512 "$home/Applications" >/dev/null
start=$(date +%s%N)
du_blocks=$(find "$home/Applications" -mindepth 1 -maxdepth 1 -name '*.app' -print0 |
  xargs -0 -P 8 -n 1 du -s -B512 | awk '{ s += $1 } END { print s }')
du_ms=$(( ($(date +%s%N) - start) / 1000000 ))
gdu_line="gdu is not installed"
if command -v gdu >/dev/null; then
  start=$(date +%s%N)
  gdu_out=$(gdu -n -s -p "$home/Applications" 2>/dev/null | tail -1 || true)
  gdu_line="gdu -n: $(( ($(date +%s%N) - start) / 1000000 )) ms, $gdu_out"
fi
# Three runs of the program, each from an empty list; every figure is the
# median of the three.
runs=()
for run in 1 2 3; do
  runs+=("$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen \
    "$build/bench/uninstaller/kelvo_uninstaller_bench" 2>/dev/null)")
done
load_after=$(load_average)
median_of() { for line in "${runs[@]}"; do field "$1"; done | median; }

refresh=$(median_of refresh_ms); listing=$(median_of listing_us); listed=$(median_of listed_us)
floor=$(median_of floor_paint_us); alike=$(for line in "${runs[@]}"; do field rows_alike; done | sort -u | tr '\n' ' ')
paint=$(median_of first_paint_us)
leftovers=$(median_of leftovers_us); sort=$(median_of sort_us); plain=$(median_of plain_sort_us)
idle=$(median_of idle_kib); loaded=$(median_of loaded_kib); line=${runs[0]}; bytes=$(field bundle_bytes)
du_bytes=$(( du_blocks * 512 ))
memory_mib=$(awk -v a="$loaded" -v b="$idle" 'BEGIN { printf "%.1f", (a - b) / 1024 }')
{
  echo "# Uninstaller benchmark"
  echo
  echo "Command: \`bash bench/run-uninstaller.sh\` (${build_type:-Release} build), $(date -u +%Y-%m-%d)."
  machine_lines "the generated home" "$home"
  echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
  echo
  echo "| measure | figure | target | verdict |"
  echo "|---|---|---|---|"
  echo "| \"Refresh\" to done | $refresh ms (du -s -B512, 8 at a time: $du_ms ms; ratio $(ratio "$refresh" "$du_ms")) | at most 1.0 times du | $(verdict "$refresh" "$du_ms") |"
  echo "| bundle totals | Kelvo $bytes bytes, du $du_bytes bytes | equal | $([ "$bytes" = "$du_bytes" ] && echo met || echo "NOT met") |"
  echo "| first paint of the name-ordered list | $(ms "$paint") ms (the list in the store: $(ms "$listed") ms; the floor, the same rows listed and painted in a plain list: $(ms "$floor") ms; ratio $(ratio "$paint" "$floor"); listing and provenance alone: $(ms "$listing") ms) | at most 1.2 times the floor | $(verdict "$paint" "$(awk -v l="$floor" 'BEGIN { print l * 1.2 }')") |"
  echo "| the floor's rows against the page's (name, detail, last use) | $([ "$alike" = "yes " ] && echo alike || echo DIFFERENT) | alike | $([ "$alike" = "yes " ] && echo met || echo "NOT met") |"
  echo "| one app's leftovers | $(ms "$leftovers") ms | 16.7 ms | $(verdict "$leftovers" 16700) |"
  echo "| 300-row sort switch | $(ms "$sort") ms (plain QListView: $(ms "$plain") ms; ratio $(ratio "$sort" "$plain")) | 16.7 ms, at most twice plain | $(verdict "$sort" 16700), $(verdict "$sort" "$(( plain * 2 ))") |"
  echo "| memory above the idle app | $memory_mib MiB | 40 MiB | $(verdict "$memory_mib" 40) |"
  echo
  echo "$gdu_line"
  echo
  echo '```'
  printf '%s\n' "${runs[@]}"
  echo '```'
} >"$repo/bench/results/uninstaller.md"
cat "$repo/bench/results/uninstaller.md"
