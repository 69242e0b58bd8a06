#!/usr/bin/env bash
# Treemap layout benchmark: lays out 1,000 to 100,000 values; writes bench/results/treemap.md.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j4 kelvo_treemap_bench >/dev/null
out=$("$build/bench/kelvo_treemap_bench" --benchmark_min_time=0.2 2>/dev/null)
{
  echo "# Treemap layout benchmark"
  echo
  echo "Command: \`bash bench/run-treemap.sh\`, $(date -u +%Y-%m-%d), $(nproc) processors ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))."
  echo
  echo '```'
  echo "$out"
  echo '```'
} >"$repo/bench/results/treemap.md"
cat "$repo/bench/results/treemap.md"
