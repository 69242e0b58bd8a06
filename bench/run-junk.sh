#!/usr/bin/env bash
# Junk scan benchmark: builds the benchmark programs (Release), generates a
# reproducible fake home in a temporary folder (the junk categories' places, 30
# projects and ordinary documents), and times on the same warm home the junk
# scan (projects included) against the storage walk. Prints the medians and
# their ratio and writes them to bench/results/junk.md.
#
#   bash bench/run-junk.sh            # about 115,000 entries, 9 rounds
#   ENTRIES=300000 ROUNDS=5 bash bench/run-junk.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
entries=${ENTRIES:-115000}
rounds=${ROUNDS:-9}
seed=${SEED:-1}
results=$repo/bench/results/junk.md

build_release kelvo-junk-gen kelvo-junk-bench
bin=$build/bench/junk

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-junk-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home
echo "== generating about $entries entries (seed $seed) in $home"
made=$("$bin/kelvo-junk-gen" "$home" "$entries" "$seed")
if ((made < 100000)); then
  echo "run-junk: the home has only $made entries; the target needs at least 100,000" >&2
  exit 1
fi
projects=$(find "$home/Projects" "$home/Developer" "$home/Code" -mindepth 1 -maxdepth 2 -type d \
  \( -name 'app*' -o -name 'tool*' -o -name 'lib*' \) | wc -l)

load_before=$(load_average)
echo "== $rounds rounds of each (load average now: $load_before)"
line=$("$bin/kelvo-junk-bench" "$home" "$rounds")
load_after=$(load_average)
walk_ms=$(field walk_ms)
junk_ms=$(field junk_ms)
ratio=$(field ratio)
verdict=$(verdict "$ratio" 1.5)

{
  echo "# Junk scan benchmark"
  echo
  echo "Command: \`bash bench/run-junk.sh\` (ENTRIES=$entries ROUNDS=$rounds SEED=$seed), $(date -u +%Y-%m-%d)."
  echo
  machine_lines home "$work"
  echo "Load average before / after the timed rounds: $load_before / $load_after."
  echo
  echo "Home: $made entries below the home folder, $projects projects; every junk category has something, and"
  echo "about a sixth of the entries are ordinary documents that only the storage walk enters."
  echo
  echo "| scan | median wall time |"
  echo "|---|---|"
  echo "| storage walk of the home (default options, Full Disk Access) | $walk_ms ms |"
  echo "| junk scan (\`scan_categories\`, projects included, Full Disk Access) | $junk_ms ms |"
  echo
  echo "Target: junk scan ÷ storage walk = $ratio (at most 1.5): $verdict."
  echo
  echo "Found: the walk counted $(field walk_bytes) bytes; the junk scan $(field junk_items) items in"
  echo "$(field junk_categories) categories, $(field junk_bytes) bytes."
} >"$results"

cat "$results"
