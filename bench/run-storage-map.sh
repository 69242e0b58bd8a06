#!/usr/bin/env bash
# Storage map frame budget: treemap layout + paint, hover repaint and opening
# a folder of 100,000 files; writes bench/results/storage-map.md.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
build_release kelvo_storage_map_bench
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=$(HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
  QT_QPA_PLATFORM=offscreen "$build/bench/storage_map/kelvo_storage_map_bench" --benchmark_min_time=0.2 2>/dev/null)
{
  echo "# Storage map benchmark"
  echo
  echo "Command: \`bash bench/run-storage-map.sh\`, $(date -u +%Y-%m-%d), $(nproc) processors ($(cpu_model))."
  echo "Budgets: layout plus paint and a hover repaint each within 16.7 ms; open within 100 ms."
  echo
  echo '```'
  echo "$out"
  echo '```'
} >"$repo/bench/results/storage-map.md"
cat "$repo/bench/results/storage-map.md"
