#!/usr/bin/env bash
# Treemap layout benchmark: lays out 1,000 to 100,000 values; writes bench/results/treemap.md.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
build_release kelvo_treemap_bench
out=$("$build/bench/kelvo_treemap_bench" --benchmark_min_time=0.2 2>/dev/null)
{
  echo "# Treemap layout benchmark"
  echo
  echo "Command: \`bash bench/run-treemap.sh\`, $(date -u +%Y-%m-%d), $(nproc) processors ($(cpu_model))."
  echo
  echo '```'
  echo "$out"
  echo '```'
} >"$repo/bench/results/treemap.md"
cat "$repo/bench/results/treemap.md"
