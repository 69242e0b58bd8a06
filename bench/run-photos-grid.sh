#!/usr/bin/env bash
# The photo grid's frames alone (bench/photos_grid): 5,000 cards, thumbnails
# cached: one screen painted and one scrolled, each beside a plain QListView
# in IconMode over the same images and cells; then every scrolled frame over an
# empty cache. Each run repeats each figure 5 times, interleaved, and keeps
# the medians (processor time; wall time beside it). Writes
# bench/results/photos-grid.md.
#
#   bash bench/run-photos-grid.sh                  # 3 runs
#   RUNS=5 KELVO_BENCH_BUILD=$PWD/build/release KELVO_BENCH_PREBUILT=1 bash bench/run-photos-grid.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
runs=${RUNS:-3}
results=$repo/bench/results/photos-grid.md

build_release kelvo_photos_grid_bench
bench=$build/bench/photos_grid/kelvo_photos_grid_bench
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-grid.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run's figures from the benchmark's JSON: the medians of the screen, the
# scroll, the plain list's scroll and the empty-cache scroll (milliseconds of
# processor time, then wall time), and the slowest empty-cache frame of all
# repetitions.
figures() {
  python3 - "$1" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def reps(name):
    return [b for b in runs if b["run_name"] == name and b.get("run_type") == "iteration"]
def median(name, key):
    return statistics.median(b[key] for b in reps(name))
names = ["BM_GridScreen", "BM_PlainIconViewScreen", "BM_GridScrollOneScreen", "BM_PlainIconViewScrollOneScreen",
         "BM_EmptyCacheScrollOneScreen"]
names = {n: next(b["run_name"] for b in runs if b["name"].startswith(n + "/")) for n in names}
screen, plainScreen, scroll, plain, empty = (median(names[n], "cpu_time") for n in names)
wall = [median(names[n], "real_time") for n in names]
slowest = max(b["slowestFrameMs"] for b in reps(names["BM_EmptyCacheScrollOneScreen"]))
print(f"screen={screen:.3f} plainScreen={plainScreen:.3f} screenRatio={screen / plainScreen:.2f} "
      f"scroll={scroll:.3f} plain={plain:.3f} ratio={scroll / plain:.2f} empty={empty:.3f} slowest={slowest:.1f} "
      f"wallScreen={wall[0]:.3f} wallScroll={wall[2]:.3f} wallPlain={wall[3]:.3f} "
      f"cacheMiB={reps(names['BM_GridScreen'])[0]['cacheMiB']:.0f}")
PY
}

lines=()
for run in $(seq "$runs"); do
  mkdir -p "$work/home-$run"
  load=$(load_average 1)
  HOME=$work/home-$run XDG_DATA_HOME=$work/home-$run/.local/share XDG_CONFIG_HOME=$work/home-$run/.config \
    XDG_CACHE_HOME=$work/home-$run/.cache QT_QPA_PLATFORM=offscreen LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TZ=UTC \
    "$bench" --benchmark_enable_random_interleaving=true --benchmark_format=json \
    --benchmark_out="$work/run-$run.json" --benchmark_out_format=json >/dev/null 2>&1
  line="$(figures "$work/run-$run.json") load=$load-$(load_average 1)"
  echo "   run $run: $line" >&2
  lines+=("$line")
done

{
  echo "# Photo grid"
  echo
  echo "Command: \`bash bench/run-photos-grid.sh\` (RUNS=$runs), $(date -u +%Y-%m-%d); 5,000 cards in one 1000 x 700 grid,"
  echo "offscreen Qt; each figure the median of 5 interleaved repetitions, in milliseconds of processor time."
  machine_lines "offscreen platform" "$work"
  echo
  echo "| run | load average | one screen painted | plain QListView | painted / plain (target at most 2) | one screen scrolled | plain QListView | scrolled / plain (target at most 2) | empty cache: scrolled, median | empty cache: slowest frame, wall (target 16.7) |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  n=0
  for line in "${lines[@]}"; do
    n=$((n + 1))
    ratio=$(field ratio)
    screenRatio=$(field screenRatio)
    slowest=$(field slowest)
    echo "| $n | $(field load) | $(field screen) | $(field plainScreen) | $screenRatio: $(verdict "$screenRatio" 2) | $(field scroll) | $(field plain) | $ratio: $(verdict "$ratio" 2) | $(field empty) | $slowest: $(verdict "$slowest" 16.7) |"
  done
  echo
  echo "Raw lines:"
  echo
  for line in "${lines[@]}"; do echo "    $line"; done
} >"$results"
cat "$results"
