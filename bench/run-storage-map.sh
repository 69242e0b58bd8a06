#!/usr/bin/env bash
# Storage map frame budget: treemap layout + paint, hover repaint and opening
# a folder of 100,000 files (on the test engine, and on the real engine after
# a real walk of the same tree written to disk); then QDirStat and Filelight
# on that tree under Xvfb when they are installed (install-deps.sh --bench).
# Writes bench/results/storage-map.md.
#
# KELVO_MAP_TREE: where the tree is written (about 1 GB; kept for the next
# run); default /tmp/kelvo-map-tree. KELVO_BENCH_PREBUILT=1 runs the benchmark
# already built in KELVO_BENCH_BUILD (say a RelWithDebInfo build) as it is.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
tree=${KELVO_MAP_TREE:-/tmp/kelvo-map-tree}
. "$repo/bench/lib.sh"
build_release kelvo_storage_map_bench
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
python3 "$repo/bench/storage_map/make_tree.py" "$tree"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
load_before=$(load_average)
out=$(HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
  QT_QPA_PLATFORM=offscreen KELVO_MAP_TREE=$tree \
  "$build/bench/storage_map/kelvo_storage_map_bench" --benchmark_min_time=0.2 2>/dev/null)
load_after=$(load_average)
peers="QDirStat and Filelight are not installed (bash scripts/install-deps.sh --bench)."
if command -v qdirstat >/dev/null && command -v filelight >/dev/null; then
  peer_load=$(load_average)
  peers=$(HOME=$scratch xvfb-run -a -s "-screen 0 1400x900x24" \
    "$repo/bench/storage_map/observe_peers.sh" "$tree" "$build/storage-map-peers")
  peers="$peers
(load average $peer_load; screenshots in $build/storage-map-peers)"
fi
{
  echo "# Storage map benchmark"
  echo
  echo "Command: \`bash bench/run-storage-map.sh\` (${build_type:-RelWithDebInfo} build), $(date -u +%Y-%m-%d), $(nproc) processors ($(cpu_model))."
  echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
  echo "Budgets: layout plus paint and a hover repaint each within 16.7 ms; open within 100 ms."
  echo
  echo '```'
  echo "$out"
  echo '```'
  echo
  echo "Peers on the same tree (seconds until the screen settles, polled every 0.5 s):"
  echo
  echo '```'
  echo "$peers"
  echo '```'
} >"$repo/bench/results/storage-map.md"
cat "$repo/bench/results/storage-map.md"
